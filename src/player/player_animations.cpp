// The mode-1 player's animation step: look height, the two reach arms and the movement
// states, on the animated skeleton that the body's joints copy.
#include "animation/animator.h"
#include "player/player_animation_rules.h"
#include "player/player_controller.h"

namespace rr {

void PlayerController::PlayerAnimations() {
  Animator* anim = animatorPlayer.get();
  if (!anim) return;
  if (useControls && !ragdollMode) {
    if (lookuppressed) mouseYaxis = 1;
    if (bendpressed) mouseYaxis = 0;  // bend wins over look-up
    anim->setFloat("BlendLook", mouseYaxis);
    player_animation::reachArm(*anim, leftbuttonpressed, 3, "ReachLeftArm", "BlendReachLeft", mouseYaxis);
    player_animation::reachArm(*anim, rightbuttonpressed, 2, "ReachRightArm", "BlendReachRight", mouseYaxis);
  }
  player_animation::playMovementStates(*this);
}

bool PlayerController::isPlaying(Animator* anim, std::string_view stateName) {
  return player_animation::isPlaying(anim, animLayer, stateName);
}

}  // namespace rr
