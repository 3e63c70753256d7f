#include "player/player_controller_new_mode.h"

#include "animation/animator.h"
#include "player/hand_controller_new_mode.h"
#include "scene/reflection.h"

using rr::PlayerControllerNewMode;

RR_REFLECT(PlayerControllerNewMode) {
  t.staticField("instance", &PlayerControllerNewMode::instance);
  t.field("mainCamera", &PlayerControllerNewMode::mainCamera);
  t.field("animatorPlayer", &PlayerControllerNewMode::animatorPlayer);
  t.field("ragdollPlayer", &PlayerControllerNewMode::ragdollPlayer);
  t.field("ragdollParts", &PlayerControllerNewMode::ragdollParts);
  t.field("HandControllerRight", &PlayerControllerNewMode::HandControllerRight);
  t.field("HandControllerLeft", &PlayerControllerNewMode::HandControllerLeft);
  t.field("useControls", &PlayerControllerNewMode::useControls);
  t.field("ragdollLayer", &PlayerControllerNewMode::ragdollLayer);
  t.field("forwardBackAxis", &PlayerControllerNewMode::forwardBackAxis);
  t.field("leftRightAxis", &PlayerControllerNewMode::leftRightAxis);
  t.field("jump", &PlayerControllerNewMode::jump);
  t.field("reachLeft", &PlayerControllerNewMode::reachLeft);
  t.field("reachRight", &PlayerControllerNewMode::reachRight);
  t.field("moveSpeed", &PlayerControllerNewMode::moveSpeed);
  t.field("turnSpeed", &PlayerControllerNewMode::turnSpeed);
  t.field("jumpForce", &PlayerControllerNewMode::jumpForce);
  t.field("HeightCheck", &PlayerControllerNewMode::HeightCheck);
  t.field("ignoreGroundCheckOn", &PlayerControllerNewMode::ignoreGroundCheckOn);
  t.field("leftbuttonpressed", &PlayerControllerNewMode::leftbuttonpressed);
  t.field("rightbuttonpressed", &PlayerControllerNewMode::rightbuttonpressed);
  t.field("timer", &PlayerControllerNewMode::timer);
  t.field("cachedMoveSpeed", &PlayerControllerNewMode::cachedMoveSpeed);
  t.field("mouseYaxis", &PlayerControllerNewMode::mouseYaxis);
  t.field("jumping", &PlayerControllerNewMode::jumping);
  t.field("isJumping", &PlayerControllerNewMode::isJumping);
  t.field("jumpAxisUsed", &PlayerControllerNewMode::jumpAxisUsed);
  t.field("inAir", &PlayerControllerNewMode::inAir);
  t.field("climbing", &PlayerControllerNewMode::climbing);
  t.field("ragdollMode", &PlayerControllerNewMode::ragdollMode);
  t.field("cooledDown", &PlayerControllerNewMode::cooledDown);
  t.field("Direction", &PlayerControllerNewMode::Direction);
  t.field("climbToPositionForward", &PlayerControllerNewMode::climbToPositionForward);
  t.field("climbToPositionUp", &PlayerControllerNewMode::climbToPositionUp);
  t.field("InputDirection", &PlayerControllerNewMode::InputDirection);
  t.field("animLayer", &PlayerControllerNewMode::animLayer);
  t.field("physicsBody", &PlayerControllerNewMode::physicsBody);
  t.field("physicsJoint", &PlayerControllerNewMode::physicsJoint);
  t.field("DriveOff", &PlayerControllerNewMode::DriveOff);
  t.field("DriveLow", &PlayerControllerNewMode::DriveLow);
  t.field("DriveMedium", &PlayerControllerNewMode::DriveMedium);
  t.field("DriveHigh", &PlayerControllerNewMode::DriveHigh);
  t.field("DriveOnController", &PlayerControllerNewMode::DriveOnController);
  t.field("DriveOnRagdoll", &PlayerControllerNewMode::DriveOnRagdoll);
}

namespace rr {

// A second player in the scene leaves the first one registered; a destroyed one reads as
// absent, so the next player created takes the slot.
void PlayerControllerNewMode::onCreated() { instance.claimIfFree(this); }

}  // namespace rr
