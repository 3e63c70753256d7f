#pragma once
// A simulated body. Its colliders are the enabled colliders on its object and on child
// objects that have no body of their own. The body's frame is its object's: position()
// is the object's world position, and the centre of mass is worked out from the
// colliders (weighted by volume).
//
// Fields are plain data, read at every physics step: `rb->isKinematic = true` takes effect
// at the next step (as do mass, drag, gravity and constraints). Velocities and forces act
// on the simulation at once. While the object is moved by code (Transform::setPosition
// and the like, or by a moving parent), a dynamic body is put where the object now is at
// the next step, keeping its velocity; a kinematic body is driven there over the step,
// so what it touches is pushed and carried (a moving platform).
#include <cstdint>

#include "core/component.h"
#include "core/math.h"

namespace rr {

class PhysicsWorld;
struct BodyState;

// How addForce / addTorque read their argument.
enum class ForceMode {
  Force,           // newtons, over the next step
  Acceleration,    // m/s^2 over the next step, whatever the mass
  Impulse,         // N*s, at once
  VelocityChange,  // m/s, at once, whatever the mass
};

// Axes that the solver keeps still, as flags.
enum class BodyConstraints : int {
  None = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 14,
  FreezeRotation = 112,
  FreezeAll = 126,
};
constexpr BodyConstraints operator|(BodyConstraints a, BodyConstraints b) {
  return static_cast<BodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr BodyConstraints operator&(BodyConstraints a, BodyConstraints b) {
  return static_cast<BodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr bool any(BodyConstraints c) { return static_cast<int>(c) != 0; }

class RigidBody : public Component {
 public:
  ~RigidBody() override;

  float mass = 1;            // kg; values <= 0 are taken as 0.0001
  float drag = 0;            // linear damping, 1/s
  float angularDrag = 0.05f; // angular damping, 1/s
  bool useGravity = true;
  bool isKinematic = false;  // moved by its object only; pushes dynamic bodies
  BodyConstraints constraints = BodyConstraints::None;
  float maxAngularVelocity = 50;  // rad/s; keeps a spinning limb from tunnelling

  // World-space linear velocity (m/s) and angular velocity (rad/s). The setters act on the
  // simulation at once; on a body not in a world they are kept until it joins one.
  Vec3 velocity() const;
  void setVelocity(Vec3 v);
  Vec3 angularVelocity() const;
  void setAngularVelocity(Vec3 w);
  // Velocity of the body at a world point (includes the spin).
  Vec3 pointVelocity(Vec3 worldPoint) const;

  void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  void addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
  void addRelativeForce(Vec3 localForce, ForceMode mode = ForceMode::Force);

  // Pose of the object (the simulation writes it back after every step).
  Vec3 position() const;
  Quat rotation() const;
  Vec3 worldCenterOfMass() const;
  // Kinematic motion: drives the object there over the next step.
  void movePosition(Vec3 p);
  void moveRotation(Quat q);

  bool inWorld() const { return state_ != nullptr; }

 protected:
  void onEnabled() override;
  void onDisabled() override;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;
  BodyState* state_ = nullptr;
  uint64_t serial_ = 0;
  // Held while the body is out of the world, applied when it joins.
  Vec3 pendingVelocity_{};
  Vec3 pendingAngularVelocity_{};
};

}  // namespace rr
