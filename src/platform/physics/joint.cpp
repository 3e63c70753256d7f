/*
 * Enters the current physics world when enabled, leaves through the stored world_ when disabled or
 * destroyed, and reads its force from state_ in between.
 */
#include "physics/joint.h"

#include "physics/bullet_convert.h"
#include "physics/physics_world.h"
#include "physics/unbounded_float.h"
#include "physics/world_impl.h"
#include "scene/reflection.h"

namespace rr {

RR_REFLECT(Joint) {
  t.field("connectedBody", &Joint::connectedBody);
  t.field("anchor", &Joint::anchor);
  t.field("enableCollision", &Joint::enableCollision);
}
// Both default to infinity and are registered during static initialization, the second only if the
// first call returned true.
[[maybe_unused]] static const bool breakFields =
    addUnboundedField("breakForce", &Joint::breakForce) && addUnboundedField("breakTorque", &Joint::breakTorque);

Joint::~Joint() {
  if (world_) world_->remove(*this);
}

void Joint::onEnabled() {
  if (PhysicsWorld* w = PhysicsWorld::currentOrNull()) w->add(*this);
}

void Joint::onDisabled() {
  if (world_) world_->remove(*this);
}

// A state_ alone is not enough: the joint counts as present once limits is set.
bool Joint::inWorld() const { return state_ && state_->limits; }

Vec3 Joint::currentForce() const {
  if (!inWorld()) return {};
  return fromBt(state_->feedback.m_appliedForceBodyB);
}

}  // namespace rr
