#pragma once
// What a contact callback is told: the other collider (and its body and object), the
// speed at which the two met, and the touching points of this step.
#include <vector>

#include "core/math.h"

namespace rr {

class Collider;
class RigidBody;
class Object;

struct ContactPoint {
  Vec3 point;        // world position, midway between the two surfaces
  Vec3 normal;       // world, pointing from the other collider towards this one
  float separation;  // negative while the shapes overlap
};

// Valid during the callback only: keep Ref<> to anything needed later.
struct Contact {
  Collider* thisCollider = nullptr;   // the collider of the object being told
  Collider* collider = nullptr;       // the other collider
  RigidBody* rigidBody = nullptr;     // the other collider's body, or nullptr when static
  Object* otherObject = nullptr;      // the other collider's object
  // This side's velocity minus the other side's at the first contact point. For an enter,
  // measured before the step resolved the hit, so it is the closing speed.
  Vec3 relativeVelocity;
  std::vector<ContactPoint> points;   // empty for a leave
  float relativeSpeed() const { return relativeVelocity.length(); }
};

}  // namespace rr
