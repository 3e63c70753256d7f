#pragma once
// The animator rules both players share: the state query, one reach arm, and which
// movement state to play from the controller's flags.
#include <string_view>

#include "animation/animator.h"
#include "physics/rigid_body.h"

namespace rr::player_animation {

// The layer of the player's animator that plays the attacks; AttackReset drops it.
constexpr int kAttackLayer = 4;

// The current state of `layer` is `state` and it has not completed one pass. A looping
// state stops counting after its first pass, so the rule that wants it asks again.
bool isPlaying(Animator* anim, int layer, std::string_view state);

// One reach arm: on raises `layer` to 1 (restarting `state` from 0 when it was not fully
// weighted) and feeds `reach` to `blend`; off drops the layer to 0 and sets `blend` to 0.5.
void reachArm(Animator& anim, bool on, int layer, std::string_view state, std::string_view blend, float reach);

// The movement state rules ("DirectionMotion", "Air", "Jump"), only while the player has
// its controls and is not limp, then always the "Climb" rule: a kinematic root means the
// ledge climb is carrying the body, with the controls off, so no movement state competes
// with it. Reads jumping, inAir, ragdollMode, useControls, physicsBody, animLayer and
// animatorPlayer.
template <class Player>
void playMovementStates(Player& p) {
  Animator* anim = p.animatorPlayer.get();
  if (!anim) return;
  const int layer = p.animLayer;
  const RigidBody* body = p.physicsBody.get();
  const bool kinematic = body && body->isKinematic;
  auto playing = [&](std::string_view state) { return isPlaying(anim, layer, state); };

  if (p.useControls && !p.ragdollMode) {
    if (!playing("DirectionMotion") && !p.jumping && !p.inAir) anim->play("DirectionMotion");
    if (!p.jumping && !playing("Jump") && !playing("Air") && p.inAir && !kinematic) anim->play("Air");
    if (p.jumping && !playing("Jump") && !playing("Air") && !p.inAir) anim->play("Jump");
  }
  if (!playing("Climb") && kinematic && !p.ragdollMode) anim->play("Climb");
}

}  // namespace rr::player_animation
