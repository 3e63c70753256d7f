#include "physics/shape_overlap.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <cmath>

namespace rr {

namespace {

int childCount(const btCollisionShape& s) {
  return s.isCompound() ? static_cast<const btCompoundShape&>(s).getNumChildShapes() : 1;
}

const btCollisionShape& childShape(const btCollisionShape& s, int i) {
  return s.isCompound() ? *static_cast<const btCompoundShape&>(s).getChildShape(i) : s;
}

btTransform childPose(const btCollisionShape& s, const btTransform& pose, int i) {
  return s.isCompound() ? pose * static_cast<const btCompoundShape&>(s).getChildTransform(i) : pose;
}

bool allConvex(const btCollisionShape& s) {
  for (int i = 0, n = childCount(s); i < n; ++i) {
    const btCollisionShape& c = childShape(s, i);
    if (c.isCompound() || !c.isConvex()) return false;
  }
  return true;
}

enum class Fit { Outside, Inside, Unsure };

// Where `shape` at `pose` (in a box's frame) lies against the box of half extents `half`.
// Its bounding box settles it when it is clear of the box or wholly within it.
Fit againstBox(const btCollisionShape& shape, const btTransform& pose, const btVector3& half) {
  btVector3 lo, hi;
  shape.getAabb(pose, lo, hi);
  bool inside = true;
  for (int k = 0; k < 3; ++k) {
    if (lo[k] > half[k] || hi[k] < -half[k]) return Fit::Outside;
    inside = inside && lo[k] >= -half[k] && hi[k] <= half[k];
  }
  return inside ? Fit::Inside : Fit::Unsure;
}

// The same against a ball of radius `radius` round the origin.
Fit againstBall(const btCollisionShape& shape, const btTransform& pose, btScalar radius) {
  btVector3 lo, hi;
  shape.getAabb(pose, lo, hi);
  btScalar near2 = 0, far2 = 0;
  for (int k = 0; k < 3; ++k) {
    const btScalar nearest = lo[k] > 0 ? lo[k] : hi[k] < 0 ? hi[k] : 0;
    const btScalar farthest = std::max(std::fabs(lo[k]), std::fabs(hi[k]));
    near2 += nearest * nearest;
    far2 += farthest * farthest;
  }
  const btScalar r2 = radius * radius;
  return near2 > r2 ? Fit::Outside : far2 <= r2 ? Fit::Inside : Fit::Unsure;
}

bool boxesOverlap(const btVector3& lo0, const btVector3& hi0, const btVector3& lo1, const btVector3& hi1) {
  return lo0.x() <= hi1.x() && lo1.x() <= hi0.x() && lo0.y() <= hi1.y() && lo1.y() <= hi0.y() &&
         lo0.z() <= hi1.z() && lo1.z() <= hi0.z();
}

// A ball or capsule at `pose` against a ball of radius `radius` round the origin, worked out
// directly; -1 for other shapes.
int ballMeets(const btCollisionShape& shape, const btTransform& pose, btScalar radius) {
  if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
    const btScalar reach = radius + static_cast<const btSphereShape&>(shape).getRadius();
    return pose.getOrigin().length2() <= reach * reach;
  }
  if (shape.getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
    const auto& capsule = static_cast<const btCapsuleShape&>(shape);
    btVector3 axis(0, 0, 0);
    axis[capsule.getUpAxis()] = capsule.getHalfHeight();
    const btVector3 from = pose * -axis, along = pose * axis - from;
    const btScalar length2 = along.length2();
    const btScalar t = length2 > 0 ? btClamped(-from.dot(along) / length2, btScalar(0), btScalar(1)) : btScalar(0);
    const btScalar reach = radius + capsule.getRadius();
    return (from + along * t).length2() <= reach * reach;
  }
  return -1;
}

// A ball at `pose` against a box of half extents `half` round the origin; -1 for other shapes.
int boxMeets(const btCollisionShape& shape, const btTransform& pose, const btVector3& half) {
  if (shape.getShapeType() != SPHERE_SHAPE_PROXYTYPE) return -1;
  const btVector3 c = pose.getOrigin();
  const btVector3 nearest(btClamped(c.x(), -half.x(), half.x()), btClamped(c.y(), -half.y(), half.y()),
                          btClamped(c.z(), -half.z(), half.z()));
  const btScalar r = static_cast<const btSphereShape&>(shape).getRadius();
  return (c - nearest).length2() <= r * r;
}

bool childrenOverlap(const btCollisionShape& a, const btTransform& ta, const btCollisionShape& b, const btTransform& tb) {
  return convexShapesOverlap(static_cast<const btConvexShape&>(a), ta, static_cast<const btConvexShape&>(b), tb);
}

// A box trigger's volume, in the box's own frame.
struct BoxVolume {
  const btBoxShape& shape;
  btVector3 half;
  explicit BoxVolume(const btBoxShape& box) : shape(box), half(box.getHalfExtentsWithMargin()) {}
  static btTransform frame(const btTransform& pose) { return pose; }
  Fit fit(const btCollisionShape& s, const btTransform& pose) const { return againstBox(s, pose, half); }
  int meets(const btCollisionShape& s, const btTransform& pose) const { return boxMeets(s, pose, half); }
};

// A ball's volume, in a frame at its centre that does not turn with it.
struct BallVolume {
  const btSphereShape& shape;
  btScalar radius;
  explicit BallVolume(const btSphereShape& ball) : shape(ball), radius(ball.getRadius()) {}
  static btTransform frame(const btTransform& pose) { return btTransform(btQuaternion::getIdentity(), pose.getOrigin()); }
  Fit fit(const btCollisionShape& s, const btTransform& pose) const { return againstBall(s, pose, radius); }
  int meets(const btCollisionShape& s, const btTransform& pose) const { return ballMeets(s, pose, radius); }
};

// A volume (child `index` of `a`, at `pose`) against every child of `b`: most limbs are
// plainly in or out of a big volume, and a whole body often is.
template <class Volume>
void volumeAgainst(const Volume& volume, const btTransform& pose, int index, const btCollisionShape& b,
                   const btTransform& tb, bool volumeIsFirst, const std::function<void(int, int)>& found) {
  const btTransform inVolume = Volume::frame(pose).inverse() * tb;
  auto report = [&](int j) { volumeIsFirst ? found(index, j) : found(j, index); };
  const int n = childCount(b);
  if (n > 1) {
    const Fit whole = volume.fit(b, inVolume);
    if (whole == Fit::Outside) return;
    if (whole == Fit::Inside) {
      for (int j = 0; j < n; ++j) report(j);
      return;
    }
  }
  for (int j = 0; j < n; ++j) {
    const btCollisionShape& shape = childShape(b, j);
    const btTransform childAt = childPose(b, inVolume, j);
    const Fit fit = volume.fit(shape, childAt);
    if (fit == Fit::Outside) continue;
    int meets = fit == Fit::Inside ? 1 : volume.meets(shape, childAt);
    if (meets < 0) meets = childrenOverlap(volume.shape, btTransform::getIdentity(), shape, childAt);
    if (meets) report(j);
  }
}

}  // namespace

bool convexShapesOverlap(const btConvexShape& a, const btTransform& ta, const btConvexShape& b, const btTransform& tb) {
  btGjkEpaSolver2::sResults r;
  btVector3 guess = tb.getOrigin() - ta.getOrigin();
  if (guess.fuzzyZero()) guess.setValue(1, 0, 0);
  // GJK on the shapes without their margins: apart by no more than the margins is touching.
  if (btGjkEpaSolver2::Distance(&a, ta, &b, tb, guess, r)) return r.distance <= a.getMargin() + b.getMargin();
  if (r.status == btGjkEpaSolver2::sResults::Penetrating) return true;
  // GJK gave up on a degenerate case: the full test decides.
  return btGjkEpaSolver2::Penetration(&a, ta, &b, tb, guess, r);
}

bool compoundOverlaps(const btCollisionShape& a, const btTransform& ta, const btCollisionShape& b,
                      const btTransform& tb, const std::function<void(int, int)>& found) {
  if (!allConvex(a) || !allConvex(b)) return false;
  const int na = childCount(a), nb = childCount(b);
  // A single box on either side (most triggers are one).
  if (na == 1 && childShape(a, 0).getShapeType() == BOX_SHAPE_PROXYTYPE) {
    volumeAgainst(BoxVolume(static_cast<const btBoxShape&>(childShape(a, 0))), childPose(a, ta, 0), 0, b, tb, true, found);
    return true;
  }
  if (nb == 1 && childShape(b, 0).getShapeType() == BOX_SHAPE_PROXYTYPE) {
    volumeAgainst(BoxVolume(static_cast<const btBoxShape&>(childShape(b, 0))), childPose(b, tb, 0), 0, a, ta, false, found);
    return true;
  }
  if (na == 1 && childShape(a, 0).getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
    volumeAgainst(BallVolume(static_cast<const btSphereShape&>(childShape(a, 0))), childPose(a, ta, 0), 0, b, tb, true, found);
    return true;
  }
  if (nb == 1 && childShape(b, 0).getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
    volumeAgainst(BallVolume(static_cast<const btSphereShape&>(childShape(b, 0))), childPose(b, tb, 0), 0, a, ta, false, found);
    return true;
  }
  for (int i = 0; i < na; ++i) {
    const btCollisionShape& sa = childShape(a, i);
    const btTransform pa = childPose(a, ta, i);
    btVector3 loA, hiA;
    sa.getAabb(pa, loA, hiA);
    for (int j = 0; j < nb; ++j) {
      const btCollisionShape& sb = childShape(b, j);
      const btTransform pb = childPose(b, tb, j);
      btVector3 loB, hiB;
      sb.getAabb(pb, loB, hiB);
      if (boxesOverlap(loA, hiA, loB, hiB) && childrenOverlap(sa, pa, sb, pb)) found(i, j);
    }
  }
  return true;
}

}  // namespace rr
