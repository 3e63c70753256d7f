#pragma once
// PLACEHOLDER signatures, filled in by the animation-step work: the animator rules both
// players share.
#include <string_view>

#include "animation/animator.h"

namespace rr::player_animation {

// The current state of `layer` is `state` and it has not completed one pass.
inline bool isPlaying(Animator* anim, int layer, std::string_view state) { (void)anim; (void)layer; (void)state; return false; }

// One reach arm: on raises `layer` to 1 (restarting `state` from 0 when it was not fully
// weighted) and feeds `reach` to `blend`; off drops the layer to 0 and sets `blend` to 0.5.
inline void reachArm(Animator& anim, bool on, int layer, std::string_view state, std::string_view blend, float reach) {
  (void)anim; (void)on; (void)layer; (void)state; (void)blend; (void)reach;
}

// The movement state rules ("DirectionMotion", "Air", "Jump") and the "Climb" rule, from
// the controller's flags (jumping, inAir, ragdollMode, useControls, physicsBody, animLayer).
template <class Player>
void playMovementStates(Player& player) { (void)player; }

}  // namespace rr::player_animation
