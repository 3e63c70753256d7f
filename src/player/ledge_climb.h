#pragma once
// The ledge climb that both players run every physics step, after the jump impulse and
// also while controls are off. Either controller has the fields used here under the same
// names; its hands have `hasJoint` and `GrabbedObject`. A caller includes its hand
// class's header before instantiating this.
//
// Holding a fixed (kinematic) hold with each hand and jumping, with nothing within one
// unit in front of the reference limb (11), starts it: the root body turns kinematic, the
// limbs stop colliding, the hands let go and the controls are off. The root then rises to
// where the reference limb was, moves one unit along that limb's forward onto the ledge,
// at 4 units per second, and control comes back.
#include <cstdint>

#include "core/math.h"
#include "core/object.h"
#include "core/time.h"
#include "physics/collider.h"
#include "physics/configurable_joint.h"
#include "physics/physics.h"
#include "physics/rigid_body.h"
#include "player/hand_grip.h"

namespace rr {

namespace ledge_climb {

inline constexpr size_t kReferenceLimb = 11;
inline constexpr float kSpeed = 4;           // units per second
inline constexpr float kReach = 1;           // the free space asked for in front, and the step onto the ledge
inline constexpr float kArrived = 0.1f;

template <class Hand>
bool holdsFixed(const Ref<Hand>& hand) {
  const Hand* h = hand.get();
  const RigidBody* held = h ? h->GrabbedObject.get() : nullptr;
  return held && held->isKinematic;
}

template <class Hand>
void letGo(const Ref<Hand>& hand) {
  Hand* h = hand.get();
  if (!h || !h->hasJoint) return;
  hand_grip::release(*h);
  h->GrabbedObject = nullptr;
  h->hasJoint = false;
}

template <class Player>
void setLimbColliders(Player& p, bool on) {
  for (const Ref<ConfigurableJoint>& limb : p.ragdollParts)
    if (const ConfigurableJoint* j = limb.get())
      for (Collider* c : j->object().template getComponents<Collider>()) c->setEnabled(on);
}

// Moves the root object straight towards `target` by at most one step's worth.
inline void moveTowards(Object& root, Vec3 target) {
  const Vec3 from = root.transform().position();
  const Vec3 to = target - from;
  const float distance = to.length();
  const float step = kSpeed * Time::fixedDeltaTime();
  root.transform().setPosition(distance <= step ? target : from + to * (step / distance));
}

}  // namespace ledge_climb

template <class Player>
void ledgeClimbStep(Player& p) {
  namespace lc = ledge_climb;
  RigidBody* body = p.physicsBody.get();
  Object* root = p.ragdollPlayer.get();
  if (!body || !root) return;

  const ConfigurableJoint* reference =
      p.ragdollParts.size() > lc::kReferenceLimb ? p.ragdollParts[lc::kReferenceLimb].get() : nullptr;
  if (reference && lc::holdsFixed(p.HandControllerLeft) && lc::holdsFixed(p.HandControllerRight) &&
      !body->isKinematic && !p.climbing && p.jumping) {
    const Vec3 at = reference->transform().position();
    const Vec3 forward = reference->transform().forward().normalized();
    const uint32_t layers = ~static_cast<uint32_t>(p.ignoreGroundCheckOn);
    if (!Physics::raycast(at, forward, lc::kReach, layers)) {
      p.climbing = true;
      body->isKinematic = true;
      p.useControls = false;
      lc::setLimbColliders(p, false);
      p.climbToPositionUp = at;
      p.climbToPositionForward = at + forward * lc::kReach;
      lc::letGo(p.HandControllerLeft);
      lc::letGo(p.HandControllerRight);
      return;
    }
  }

  if (!body->isKinematic) return;
  const Vec3 r = root->transform().position();
  if (p.climbing) {
    if ((p.climbToPositionUp - r).length() > lc::kArrived)
      lc::moveTowards(*root, p.climbToPositionUp);
    else
      p.climbing = false;
  } else if ((p.climbToPositionForward - r).length() > lc::kArrived) {
    lc::moveTowards(*root, p.climbToPositionForward);
  } else {
    body->isKinematic = false;
    p.jumping = false;
    p.useControls = true;
    lc::setLimbColliders(p, true);
  }
}

}  // namespace rr
