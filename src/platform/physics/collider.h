#pragma once
// Base of the collider shapes. A collider belongs to the nearest enabled RigidBody on its
// object or a parent; without one it is static and follows its object when the object is
// moved. Triggers report overlaps (onTriggerEnter/Leave) and push nothing. Switching the
// component or its object off removes the shape from the world.
//
// Fields are plain data read at every physics step: a change (size, center, isTrigger,
// friction) takes effect at the next step.
#include <cstdint>
#include <vector>

#include "core/component.h"
#include "core/math.h"

class btCollisionShape;

namespace rr {

class RigidBody;
class PhysicsWorld;
struct ColliderState;

class Collider : public Component {
 public:
  ~Collider() override;

  bool isTrigger = false;
  Vec3 center{};          // in the object's local space
  float friction = 0.6f;  // averaged between the two colliders of a contact
  float bounciness = 0;   // restitution, averaged likewise

  // The body this collider is part of (nullptr when static or not in a world).
  RigidBody* attachedRigidBody() const;
  // In the world right now (enabled, active, and a PhysicsWorld exists).
  bool inWorld() const { return state_ != nullptr; }

  // ---- for the physics layer --------------------------------------------------------
  // Shape in the object's frame, scaled by `scale` (the object's lossy scale), without
  // `center`, which the layer applies. Caller owns the result.
  virtual btCollisionShape* createShape(Vec3 scale) const = 0;
  // Approximate volume after scaling, to spread a body's mass over its colliders.
  virtual float volume(Vec3 scale) const = 0;
  // Every value the shape is built from; a change rebuilds the shape.
  virtual void shapeKey(std::vector<float>& out) const = 0;
  // Concave shapes (meshes) may only be static or kinematic.
  virtual bool concave() const { return false; }

 protected:
  void onEnabled() override;
  void onDisabled() override;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;
  ColliderState* state_ = nullptr;
  uint64_t serial_ = 0;  // creation order, for stable event order
};

}  // namespace rr
