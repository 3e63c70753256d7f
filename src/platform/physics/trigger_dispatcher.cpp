#include "physics/trigger_dispatcher.h"

#include <BulletCollision/CollisionDispatch/btBoxBoxCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btSphereSphereCollisionAlgorithm.h>

#include <algorithm>
#include <cmath>
#include <new>

namespace rr {

namespace {

bool isVolume(const btCollisionShape& s) {
  return s.getShapeType() == BOX_SHAPE_PROXYTYPE || s.getShapeType() == SPHERE_SHAPE_PROXYTYPE;
}

// `shape` at `pose` lies wholly inside `volume` at `volumePose`, judged by its bounding box in
// the volume's frame. A box counts without its rounded margin, so whatever lies in it meets
// both Bullet's sharp box test and its rounded one.
bool whollyInside(const btCollisionShape& shape, const btTransform& pose, const btCollisionShape& volume,
                  const btTransform& volumePose) {
  btVector3 lo, hi;
  shape.getAabb(volumePose.inverseTimes(pose), lo, hi);
  if (volume.getShapeType() == BOX_SHAPE_PROXYTYPE) {
    const auto& box = static_cast<const btBoxShape&>(volume);
    const btVector3 half = box.getHalfExtentsWithMargin() - btVector3(1, 1, 1) * box.getMargin();
    for (int k = 0; k < 3; ++k)
      if (!(lo[k] >= -half[k] && hi[k] <= half[k])) return false;
    return true;
  }
  btScalar far2 = 0;
  for (int k = 0; k < 3; ++k) {
    const btScalar f = std::max(std::fabs(lo[k]), std::fabs(hi[k]));
    far2 += f * f;
  }
  const btScalar r = static_cast<const btSphereShape&>(volume).getRadius();
  return far2 <= r * r;
}

enum class Kind { SphereSphere, BoxBox, ConvexConvex };

// A child pair with a trigger box or ball in it. It owns the manifold Bullet's algorithm for
// the pair would have made, made when that one would have made it, and hands it to Bullet's
// algorithm whenever the pair is not settled by its bounding box.
class InsideShortcut : public btCollisionAlgorithm {
 public:
  InsideShortcut(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* w0,
                 const btCollisionObjectWrapper* w1, Kind kind, btCollisionAlgorithmCreateFunc* create, bool volumeFirst,
                 std::vector<TriggerDispatcher::ChildPair>& inside, const bool& stepping)
      : btCollisionAlgorithm(ci),
        kind_(kind),
        create_(create),
        volumeFirst_(volumeFirst),
        inside_(inside),
        stepping_(stepping) {
    const btCollisionObject* o0 = w0->getCollisionObject();
    const btCollisionObject* o1 = w1->getCollisionObject();
    // Bullet's box pair makes its manifold only for objects that may collide; the sphere
    // pair at once; the convex pair on its first pass, which follows straight away.
    if (kind != Kind::BoxBox || m_dispatcher->needsCollision(o0, o1)) manifold_ = m_dispatcher->getNewManifold(o0, o1);
  }

  ~InsideShortcut() override {
    if (real_) {
      real_->~btCollisionAlgorithm();
      m_dispatcher->freeCollisionAlgorithm(real_);
    }
    if (manifold_) m_dispatcher->releaseManifold(manifold_);
  }

  void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                        const btDispatcherInfo& info, btManifoldResult* out) override {
    if (!manifold_) return;
    const btCollisionObjectWrapper* volume = volumeFirst_ ? w0 : w1;
    const btCollisionObjectWrapper* other = volumeFirst_ ? w1 : w0;
    if (stepping_ && whollyInside(*other->getCollisionShape(), other->getWorldTransform(), *volume->getCollisionShape(),
                                  volume->getWorldTransform())) {
      inside_.push_back({w0->getCollisionObject(), w0->m_index, w1->getCollisionObject(), w1->m_index});
      return;
    }
    if (!real_) real_ = makeReal(w0, w1);
    real_->processCollision(w0, w1, info, out);
    // What Bullet's algorithm does last with a manifold of its own.
    out->setPersistentManifold(manifold_);
    out->refreshContactPoints();
  }

  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;
  }

  void getAllContactManifolds(btManifoldArray& manifolds) override {
    if (manifold_) manifolds.push_back(manifold_);
  }

 private:
  btCollisionAlgorithm* makeReal(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1) {
    btCollisionAlgorithmConstructionInfo ci;
    ci.m_dispatcher1 = m_dispatcher;
    ci.m_manifold = manifold_;
    switch (kind_) {
      case Kind::SphereSphere:
        return new (m_dispatcher->allocateCollisionAlgorithm(sizeof(btSphereSphereCollisionAlgorithm)))
            btSphereSphereCollisionAlgorithm(manifold_, ci, w0, w1);
      case Kind::BoxBox:
        return new (m_dispatcher->allocateCollisionAlgorithm(sizeof(btBoxBoxCollisionAlgorithm)))
            btBoxBoxCollisionAlgorithm(manifold_, ci, w0, w1);
      case Kind::ConvexConvex:
        break;
    }
    return create_->CreateCollisionAlgorithm(ci, w0, w1);  // takes ci.m_manifold
  }

  Kind kind_;
  btCollisionAlgorithmCreateFunc* create_;
  bool volumeFirst_;
  std::vector<TriggerDispatcher::ChildPair>& inside_;
  const bool& stepping_;
  btPersistentManifold* manifold_ = nullptr;
  btCollisionAlgorithm* real_ = nullptr;
};

}  // namespace

TriggerDispatcher::TriggerDispatcher(btCollisionConfiguration* config, bool (*isTrigger)(const btCollisionObject*))
    : btCollisionDispatcher(config), config_(config), isTrigger_(isTrigger) {}

btCollisionAlgorithm* TriggerDispatcher::findAlgorithm(const btCollisionObjectWrapper* w0,
                                                       const btCollisionObjectWrapper* w1,
                                                       btPersistentManifold* sharedManifold,
                                                       ebtDispatcherQueryType queryType) {
  const btCollisionShape* s0 = w0->getCollisionShape();
  const btCollisionShape* s1 = w1->getCollisionShape();
  const bool volume0 = isVolume(*s0) && isTrigger_(w0->getCollisionObject());
  const bool volume1 = isVolume(*s1) && isTrigger_(w1->getCollisionObject());
  if (!stepping_ || queryType != BT_CONTACT_POINT_ALGORITHMS || sharedManifold || (!volume0 && !volume1) || !s0->isConvex() ||
      !s1->isConvex())
    return btCollisionDispatcher::findAlgorithm(w0, w1, sharedManifold, queryType);
  // Only the algorithms whose manifold handling is known here.
  btCollisionAlgorithmCreateFunc* create =
      config_->getCollisionAlgorithmCreateFunc(s0->getShapeType(), s1->getShapeType());
  Kind kind;
  if (create == config_->getCollisionAlgorithmCreateFunc(SPHERE_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE))
    kind = Kind::SphereSphere;
  else if (create == config_->getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE))
    kind = Kind::BoxBox;
  else if (create == config_->getCollisionAlgorithmCreateFunc(CAPSULE_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE))
    kind = Kind::ConvexConvex;
  else
    return btCollisionDispatcher::findAlgorithm(w0, w1, sharedManifold, queryType);
  btCollisionAlgorithmConstructionInfo ci;
  ci.m_dispatcher1 = this;
  return new (allocateCollisionAlgorithm(sizeof(InsideShortcut)))
      InsideShortcut(ci, w0, w1, kind, create, volume0, inside_, stepping_);
}

}  // namespace rr
