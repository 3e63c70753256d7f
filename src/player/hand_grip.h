#pragma once
// The fixed-joint hold that the hands of both players use. A hold is a FixedJoint on the
// hand's own object; letting go gives it a break force of 0, so the physics step breaks
// and removes it at its next step.
#include <string_view>

#include "core/component.h"
#include "core/object.h"
#include "physics/rigid_body.h"
#include "scene/reflection.h"

namespace rr {
struct Contact;
}

namespace rr::hand_grip {

// Adds a fixed joint (infinite break force) on the hand's object, connected to `other`'s
// rigid body, or anchoring the hand in place when it has none. Returns that body or null.
RigidBody* grip(Component& hand, Object& other);
// Lets go: every fixed joint on the hand's object gets break force 0 (removed at the next step).
void release(Component& hand);
// The hand's object still carries a fixed joint that has not been let go.
bool holding(const Component& hand);

// What a contact offers a hand of a player whose body is on the layer `ragdollLayer`: the
// touching collider's body's object (so a body built from child colliders is grabbed
// whole), or the collider's own object without a body; null unless it is tagged
// "CanBeGrabbed" and on another layer.
Object* grabbable(const Contact& contact, std::string_view ragdollLayer);

// Either hand type's fields, in their order.
template <class Hand>
void reflectFields(TypeBuilder<Hand>& t) {
  t.field("Player_Controller", &Hand::Player_Controller);
  t.field("isLeft", &Hand::isLeft);
  t.field("hasJoint", &Hand::hasJoint);
  t.field("GrabbedObject", &Hand::GrabbedObject);
}

}  // namespace rr::hand_grip
