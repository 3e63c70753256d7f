#pragma once
// Base of the joints. A joint ties the RigidBody on its own object to `connectedBody`, or,
// when that is empty, to the world at the place the body had when the joint was made.
// The joint's frame is taken from both bodies' poses when the joint enters the world
// (the first physics step after it is enabled, or after `connectedBody` changes).
//
// A joint breaks when the force it needs exceeds `breakForce` (or the torque exceeds
// `breakTorque`): it is then destroyed, so getComponent<FixedJoint>() finds none. A
// break force of 0 breaks it at the next physics step even when nothing pulls.
#include <cstdint>
#include <limits>

#include "core/component.h"
#include "core/math.h"
#include "physics/rigid_body.h"

namespace rr {

class PhysicsWorld;
struct JointState;

class Joint : public Component {
 public:
  ~Joint() override;

  Ref<RigidBody> connectedBody;
  Vec3 anchor{};  // in the own object's local space
  float breakForce = std::numeric_limits<float>::infinity();
  float breakTorque = std::numeric_limits<float>::infinity();
  bool enableCollision = false;  // whether the two bodies still collide with each other

  // In the world right now (both bodies present and the joint made).
  bool inWorld() const;
  // The force the joint applied in the last step (N), zero when not in the world.
  Vec3 currentForce() const;
  bool broken() const { return broken_; }

 protected:
  void onEnabled() override;
  void onDisabled() override;

 protected:
  JointState* state_ = nullptr;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;
  uint64_t serial_ = 0;
  bool broken_ = false;
};

}  // namespace rr
