#pragma once
// PLACEHOLDER signatures, filled in by the hands work: the fixed-joint hold that both
// players' hands use.
#include "core/component.h"
#include "physics/rigid_body.h"

namespace rr::hand_grip {

// Adds a fixed joint (infinite break force) on the hand's object, connected to `other`'s
// rigid body, or anchoring the hand in place when it has none. Returns that body or null.
inline RigidBody* grip(Component& hand, Object& other) { (void)hand; (void)other; return nullptr; }
// Lets go: the fixed joint on the hand's object gets break force 0 (removed at the next step).
inline void release(Component& hand) { (void)hand; }
// The hand's object still carries a fixed joint.
inline bool holding(const Component& hand) { (void)hand; return false; }

}  // namespace rr::hand_grip
