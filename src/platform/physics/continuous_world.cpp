#include "physics/continuous_world.h"

namespace rr {

namespace {

// The first thing a body's sweep meets that it can collide with (the pair filter, joints
// that switch collision off, triggers) and that it is closing on. Bodies moving along with
// it (the rest of a walking ragdoll) cannot be crossed in a step and are left out.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
  SweepCallback(btRigidBody& me, const btVector3& from, const btVector3& to, btScalar step,
                btOverlappingPairCache& pairs, btDispatcher& dispatcher, btScalar allowedPenetration)
      : ClosestConvexResultCallback(from, to),
        me(me),
        step(step),
        pairs(pairs),
        dispatcher(dispatcher),
        allowedPenetration(allowedPenetration) {}

  btVector3 motionAgainst(const btCollisionObject& other) const {
    btVector3 motion = m_convexToWorld - m_convexFromWorld;
    if (const btRigidBody* body = btRigidBody::upcast(&other)) motion -= body->getLinearVelocity() * step;
    return motion;
  }

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (other == &me || !ClosestConvexResultCallback::needsCollision(proxy)) return false;
    if (btOverlapFilterCallback* filter = pairs.getOverlapFilterCallback())
      if (!filter->needBroadphaseCollision(proxy, me.getBroadphaseHandle())) return false;
    if (!dispatcher.needsCollision(&me, other) || !dispatcher.needsResponse(&me, other)) return false;
    return motionAgainst(*other).length2() > me.getCcdSquareMotionThreshold();
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& hit, bool normalInWorldSpace) override {
    const btCollisionObject& other = *hit.m_hitCollisionObject;
    if (&other == &me || !other.hasContactResponse()) return 1;
    const btVector3 normal =
        normalInWorldSpace ? hit.m_hitNormalLocal : other.getWorldTransform().getBasis() * hit.m_hitNormalLocal;
    const btVector3 motion = motionAgainst(other);
    // Moving away, or along the surface: no impact to stop at.
    if (normal.dot(motion) >= -allowedPenetration) return 1;
    // Met where it starts: something it already touches (a hand that has just let go of
    // what it throws), which the contact deals with.
    if (hit.m_hitFraction * (m_convexToWorld - m_convexFromWorld).length() < allowedPenetration) return 1;
    return ClosestConvexResultCallback::addSingleResult(hit, normalInWorldSpace);
  }

  btRigidBody& me;
  btScalar step;
  btOverlappingPairCache& pairs;
  btDispatcher& dispatcher;
  btScalar allowedPenetration;
};

}  // namespace

void ContinuousWorld::integrateTransforms(btScalar timeStep) {
  btTransform predicted;
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody& body = *m_nonStaticRigidBodies[i];
    body.setHitFraction(1);
    if (!body.isActive() || body.isStaticOrKinematicObject()) continue;
    body.predictIntegratedTransform(timeStep, predicted);
    const btTransform& now = body.getWorldTransform();
    const btScalar moved2 = (predicted.getOrigin() - now.getOrigin()).length2();
    if (getDispatchInfo().m_useContinuous && body.getCcdSquareMotionThreshold() > 0 &&
        moved2 > body.getCcdSquareMotionThreshold()) {
      SweepCallback sweep(body, now.getOrigin(), predicted.getOrigin(), timeStep, *getBroadphase()->getOverlappingPairCache(),
                          *getDispatcher(), getDispatchInfo().m_allowedCcdPenetration);
      sweep.m_collisionFilterGroup = body.getBroadphaseProxy()->m_collisionFilterGroup;
      sweep.m_collisionFilterMask = body.getBroadphaseProxy()->m_collisionFilterMask;
      btSphereShape sphere(body.getCcdSweptSphereRadius());
      btTransform to = predicted;
      to.setBasis(now.getBasis());
      convexSweepTest(&sphere, now, to, sweep);
      if (sweep.hasHit() && sweep.m_closestHitFraction < 1) {
        body.setHitFraction(sweep.m_closestHitFraction);
        body.predictIntegratedTransform(timeStep * sweep.m_closestHitFraction, predicted);
        body.setHitFraction(0);
      }
    }
    body.proceedToTransform(predicted);
  }
}

}  // namespace rr
