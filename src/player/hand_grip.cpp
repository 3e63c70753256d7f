#include "player/hand_grip.h"

#include <limits>

#include "physics/contact.h"
#include "physics/fixed_joint.h"
#include "scene/layers.h"

namespace rr::hand_grip {

RigidBody* grip(Component& hand, Object& other) {
  RigidBody* body = other.getComponent<RigidBody>();
  auto* joint = hand.object().addComponent<FixedJoint>();
  joint->breakForce = std::numeric_limits<float>::infinity();
  joint->connectedBody = body;
  return body;
}

void release(Component& hand) {
  // A hand makes one hold at a time, but a stray second joint must not keep it stuck.
  for (FixedJoint* joint : hand.object().getComponents<FixedJoint>()) joint->breakForce = 0;
}

// A joint already let go counts no longer, though it stays on the object until the next
// physics step removes it.
bool holding(const Component& hand) {
  for (const FixedJoint* joint : hand.object().getComponents<FixedJoint>())
    if (joint->breakForce > 0) return true;
  return false;
}

Object* grabbable(const Contact& contact, std::string_view ragdollLayer) {
  Object* other = contact.rigidBody ? &contact.rigidBody->object() : contact.otherObject;
  if (!other || !other->compareTag("CanBeGrabbed") || other->layer() == Layers::nameToLayer(ragdollLayer)) return nullptr;
  return other;
}

}  // namespace rr::hand_grip
