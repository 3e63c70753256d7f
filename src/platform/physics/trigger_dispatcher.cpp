#include "physics/trigger_dispatcher.h"

#include <BulletCollision/CollisionDispatch/btBoxBoxCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btSphereSphereCollisionAlgorithm.h>
#include <LinearMath/btPoolAllocator.h>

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
// `spare` keeps that much room to the volume's faces.
bool whollyInside(const btCollisionShape& shape, const btTransform& pose, const btCollisionShape& volume,
                  const btTransform& volumePose, btScalar spare = 0) {
  btVector3 lo, hi;
  shape.getAabb(volumePose.inverseTimes(pose), lo, hi);
  if (volume.getShapeType() == BOX_SHAPE_PROXYTYPE) {
    const auto& box = static_cast<const btBoxShape&>(volume);
    const btVector3 half = box.getHalfExtentsWithMargin() - btVector3(1, 1, 1) * (box.getMargin() + spare);
    for (int k = 0; k < 3; ++k)
      if (!(lo[k] >= -half[k] && hi[k] <= half[k])) return false;
    return true;
  }
  btScalar far2 = 0;
  for (int k = 0; k < 3; ++k) {
    const btScalar f = std::max(std::fabs(lo[k]), std::fabs(hi[k]));
    far2 += f * f;
  }
  const btScalar r = static_cast<const btSphereShape&>(volume).getRadius() - spare;
  return r > 0 && far2 <= r * r;
}

// Room enough that rounding in the pose products cannot tell the whole body's box inside
// where a part's own box, worked out on its own, is not.
btScalar roomFor(const btTransform& a, const btTransform& b) {
  const btScalar reach = std::max(a.getOrigin().length(), b.getOrigin().length());
  return btScalar(1e-3) + reach * btScalar(1e-5);
}

}  // namespace

class InsideShortcut;

// A trigger's pair with a whole body: Bullet's own compound pair, except in a step where
// every part of the body lies inside the trigger and already has its child pair. Bullet's
// pass would then only refresh the pairs' manifolds and find each part inside, so that is
// all this one does, without walking the two shapes' trees and their bounding boxes.
class WholeInside : public btCompoundCompoundCollisionAlgorithm {
 public:
  WholeInside(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* w0,
              const btCollisionObjectWrapper* w1, bool volumeFirst, WholeInside*& adopting, const bool& stepping)
      : btCompoundCompoundCollisionAlgorithm(ci, w0, w1, false),
        volumeFirst_(volumeFirst),
        adopting_(adopting),
        stepping_(stepping),
        revision0_(static_cast<const btCompoundShape*>(w0->getCollisionShape())->getUpdateRevision()),
        revision1_(static_cast<const btCompoundShape*>(w1->getCollisionShape())->getUpdateRevision()) {}
  ~WholeInside() override;

  void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                        const btDispatcherInfo& info, btManifoldResult* out) override;

  std::vector<InsideShortcut*> children;  // the child pairs made while this one ran

 private:
  bool allInside(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1) const;

  bool volumeFirst_;
  WholeInside*& adopting_;
  const bool& stepping_;
  int revision0_, revision1_;
};

// A child pair with a trigger box or ball in it. It owns the manifold Bullet's algorithm for
// the pair would have made, made when that one would have made it, and hands it to Bullet's
// algorithm whenever the pair is not settled by its bounding box.
class InsideShortcut : public btCollisionAlgorithm {
 public:
  enum class Kind { SphereSphere, BoxBox, ConvexConvex };

  InsideShortcut(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* w0,
                 const btCollisionObjectWrapper* w1, Kind kind, btCollisionAlgorithmCreateFunc* create, bool volumeFirst,
                 std::vector<TriggerDispatcher::ChildPair>& inside, const bool& stepping, WholeInside* parent)
      : btCollisionAlgorithm(ci),
        kind_(kind),
        create_(create),
        volumeFirst_(volumeFirst),
        inside_(inside),
        stepping_(stepping),
        parent_(parent),
        pair_{w0->getCollisionObject(), w0->m_index, w1->getCollisionObject(), w1->m_index} {
    if (parent_) parent_->children.push_back(this);
    const btCollisionObject* o0 = w0->getCollisionObject();
    const btCollisionObject* o1 = w1->getCollisionObject();
    // Bullet's box pair makes its manifold only for objects that may collide; the sphere
    // pair at once; the convex pair on its first pass, which follows straight away.
    if (kind != Kind::BoxBox || m_dispatcher->needsCollision(o0, o1)) manifold_ = m_dispatcher->getNewManifold(o0, o1);
  }

  ~InsideShortcut() override {
    if (parent_) std::erase(parent_->children, this);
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

  // What a pass over the pair does when its part lies inside the trigger.
  void countInside() {
    if (manifold_) inside_.push_back(pair_);
  }
  void orphan() { parent_ = nullptr; }
  btPersistentManifold* manifold() const { return manifold_; }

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
  WholeInside* parent_;
  TriggerDispatcher::ChildPair pair_;
  btPersistentManifold* manifold_ = nullptr;
  btCollisionAlgorithm* real_ = nullptr;
};

WholeInside::~WholeInside() {
  // Bullet's destructor frees the child pairs after this one's members are gone.
  for (InsideShortcut* child : children) child->orphan();
}

bool WholeInside::allInside(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1) const {
  const auto& c0 = static_cast<const btCompoundShape&>(*w0->getCollisionShape());
  const auto& c1 = static_cast<const btCompoundShape&>(*w1->getCollisionShape());
  if (c0.getUpdateRevision() != revision0_ || c1.getUpdateRevision() != revision1_ || !c0.getDynamicAabbTree() ||
      !c1.getDynamicAabbTree() || gCompoundCompoundChildShapePairCallback)
    return false;
  const btCompoundShape& volumes = volumeFirst_ ? c0 : c1;
  const btCompoundShape& body = volumeFirst_ ? c1 : c0;
  const btCollisionObjectWrapper* volumeWrap = volumeFirst_ ? w0 : w1;
  const btCollisionObjectWrapper* bodyWrap = volumeFirst_ ? w1 : w0;
  if (volumes.getNumChildShapes() != 1 || !isVolume(*volumes.getChildShape(0)) ||
      static_cast<int>(children.size()) != body.getNumChildShapes())
    return false;
  // The poses as Bullet's pass works them out.
  const btTransform volumeWorld = volumeWrap->getWorldTransform();
  const btTransform volumePose = volumeWorld * volumes.getChildTransform(0);
  const btTransform bodyWorld = bodyWrap->getWorldTransform();
  // Each part's box lies in the box of the whole body, so a whole body inside with room to
  // spare has every part inside; only one near a face is judged part by part.
  if (whollyInside(body, bodyWorld, *volumes.getChildShape(0), volumePose, roomFor(bodyWorld, volumePose)))
    return true;
  for (int i = 0; i < body.getNumChildShapes(); ++i) {
    const btCollisionShape* part = body.getChildShape(i);
    if (!part || !whollyInside(*part, bodyWorld * body.getChildTransform(i), *volumes.getChildShape(0), volumePose))
      return false;
  }
  return true;
}

void WholeInside::processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                                   const btDispatcherInfo& info, btManifoldResult* out) {
  if (stepping_ && allInside(w0, w1)) {
    // Every part overlaps, so every child pair is met and none is made or dropped.
    for (InsideShortcut* child : children)
      if (btPersistentManifold* manifold = child->manifold(); manifold && manifold->getNumContacts()) {
        out->setPersistentManifold(manifold);
        out->refreshContactPoints();
        out->setPersistentManifold(nullptr);
      }
    for (InsideShortcut* child : children) child->countInside();
    return;
  }
  WholeInside* outer = adopting_;
  adopting_ = this;
  btCompoundCompoundCollisionAlgorithm::processCollision(w0, w1, info, out);
  adopting_ = outer;
  revision0_ = static_cast<const btCompoundShape*>(w0->getCollisionShape())->getUpdateRevision();
  revision1_ = static_cast<const btCompoundShape*>(w1->getCollisionShape())->getUpdateRevision();
}

TriggerDispatcher::TriggerDispatcher(btCollisionConfiguration* config, bool (*isTrigger)(const btCollisionObject*))
    : btCollisionDispatcher(config), config_(config), isTrigger_(isTrigger) {}

btCollisionAlgorithm* TriggerDispatcher::findAlgorithm(const btCollisionObjectWrapper* w0,
                                                       const btCollisionObjectWrapper* w1,
                                                       btPersistentManifold* sharedManifold,
                                                       ebtDispatcherQueryType queryType) {
  const btCollisionShape* s0 = w0->getCollisionShape();
  const btCollisionShape* s1 = w1->getCollisionShape();
  if (stepping_ && queryType == BT_CONTACT_POINT_ALGORITHMS && !sharedManifold && s0->isCompound() &&
      s1->isCompound() &&
      config_->getCollisionAlgorithmCreateFunc(COMPOUND_SHAPE_PROXYTYPE, COMPOUND_SHAPE_PROXYTYPE) ==
          config_->getCollisionAlgorithmCreateFunc(s0->getShapeType(), s1->getShapeType())) {
    auto oneVolume = [](const btCollisionShape* s) {
      const auto* c = static_cast<const btCompoundShape*>(s);
      return c->getNumChildShapes() == 1 && isVolume(*c->getChildShape(0));
    };
    const bool first = isTrigger_(w0->getCollisionObject()) && oneVolume(s0);
    if (first || (isTrigger_(w1->getCollisionObject()) && oneVolume(s1))) {
      btCollisionAlgorithmConstructionInfo ci;
      ci.m_dispatcher1 = this;
      return new (room(sizeof(WholeInside))) WholeInside(ci, w0, w1, first, adopting_, stepping_);
    }
  }
  const bool volume0 = isVolume(*s0) && isTrigger_(w0->getCollisionObject());
  const bool volume1 = isVolume(*s1) && isTrigger_(w1->getCollisionObject());
  if (!stepping_ || queryType != BT_CONTACT_POINT_ALGORITHMS || sharedManifold || (!volume0 && !volume1) || !s0->isConvex() ||
      !s1->isConvex())
    return btCollisionDispatcher::findAlgorithm(w0, w1, sharedManifold, queryType);
  // Only the algorithms whose manifold handling is known here.
  btCollisionAlgorithmCreateFunc* create =
      config_->getCollisionAlgorithmCreateFunc(s0->getShapeType(), s1->getShapeType());
  using Kind = InsideShortcut::Kind;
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
  return new (room(sizeof(InsideShortcut)))
      InsideShortcut(ci, w0, w1, kind, create, volume0, inside_, stepping_, adopting_);
}

void* TriggerDispatcher::room(size_t size) {
  // Bullet's pool takes anything without a look at its size.
  if (static_cast<size_t>(config_->getCollisionAlgorithmPool()->getElementSize()) >= size)
    return allocateCollisionAlgorithm(static_cast<int>(size));
  return btAlignedAlloc(size, 16);  // freeCollisionAlgorithm tells the two apart
}

int TriggerDispatcher::largestAlgorithm() {
  return static_cast<int>(std::max(sizeof(WholeInside), sizeof(InsideShortcut)));
}

}  // namespace rr
