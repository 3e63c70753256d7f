/*
 * Most of the mode-2 player's steps hand *this to shared active-ragdoll functions, which work
 * directly on the object passed in and are also given this mode's own settings where they differ,
 * such as the get-up waits. What is written out here is the part particular to this mode: eased
 * walking relative to the body, look height, and arms that follow input axes. Walking changes the
 * velocity of physicsBody, while look and arm values end up in the animator, so the two depend on
 * separate references and either can be absent without stopping the other.
 */
#include "player/player_controller_new_mode.h"

#include "animation/animator.h"
#include "input/input.h"
#include "player/active_ragdoll.h"
#include "player/hand_controller_new_mode.h"
#include "player/ledge_climb.h"
#include "player/player_animation_rules.h"
#include "scene/reflection.h"

using rr::PlayerControllerNewMode;

// The strings are the names members are reached by through reflection. They are independent of the
// C++ identifiers, so renaming a member leaves its entry name as it was until the string is
// changed too.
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
  t.operation("LeftButtonPressed", &PlayerControllerNewMode::LeftButtonPressed);
  t.operation("rightButtonPressed", &PlayerControllerNewMode::rightButtonPressed);
  // The only frame or physics step with an entry, because the mode's UI invokes it on its own.
  t.operation("PlayerJumping", &PlayerControllerNewMode::PlayerJumping);
  t.operation("ActivateRagdoll", &PlayerControllerNewMode::ActivateRagdoll);
  t.operation("DeactivateRagdoll", &PlayerControllerNewMode::DeactivateRagdoll);
  t.operation("KnockDown", &PlayerControllerNewMode::KnockDown);
  t.operation("PlayerGetUp", &PlayerControllerNewMode::PlayerGetUp);
}

namespace rr {

namespace ar = active_ragdoll;

namespace {

// Engine axes read as they are this frame.
float raw(std::string_view axis) { return Input::current().getAxisRaw(axis); }

}  // namespace

// ---- creation ------------------------------------------------------------------------

// A second player in the scene leaves the first one registered; a destroyed one reads as
// absent, so the next player created takes the slot.
void PlayerControllerNewMode::onCreated() {
  // The outcome of the claim is not checked: a player that finds the slot taken still clears its
  // flags and gets its body set up, but is not reachable through `instance`.
  instance.claimIfFree(this);
  leftbuttonpressed = false;
  rightbuttonpressed = false;
  ar::createBody(*this);
}

// ---- steps ---------------------------------------------------------------------------

void PlayerControllerNewMode::onFrame() { ar::framePipeline(*this); }

void PlayerControllerNewMode::onPhysicsStep() { ar::physicsPipeline(*this); }

void PlayerControllerNewMode::PlayerGrounded() { ar::grounded(*this); }

void PlayerControllerNewMode::PlayerInput() { ar::inputSteps(*this, forwardBackAxis); }

void PlayerControllerNewMode::PlayerSpeed() { ar::speed(*this); }

void PlayerControllerNewMode::PlayerRotation() { ar::turnToCamera(*this); }

// No jump button in this mode: only the engine axis starts a jump.
void PlayerControllerNewMode::PlayerJump() { ar::jumpRequest(*this); }

// Builds a flat world-space direction from the stick and the root's rotation, then moves the
// body's velocity most of the way towards it. With the root or the body absent it returns before
// touching Direction, which then keeps its last value.
void PlayerControllerNewMode::PlayerMovement() {
  Object* root = ragdollPlayer.get();
  RigidBody* body = physicsBody.get();
  if (!root || !body) return;
  // Sideways input goes on x and forward input on z in the body's own space; the rotation turns
  // that into world space.
  Vec3 d = root->transform().rotation() * Vec3{ar::stick(leftRightAxis), 0, ar::stick(forwardBackAxis)};
  // Without this a leaning body would be driven up or into the ground. The rest is not rescaled,
  // so lean shortens the step: pitched 60 degrees, a full forward stick leaves a length of 0.5.
  d.y = 0;
  Direction = d;
  const Vec3 current = body->velocity();
  // The goal repeats the current vertical speed, so the gap in y is zero and the blend leaves
  // falling and jumping alone.
  const Vec3 goal{Direction.x * moveSpeed, current.y, Direction.z * moveSpeed};
  // From rest with moveSpeed 6 and a flat direction of length 1, successive calls give 4.8, 5.76
  // and 5.952. With the stick released, 6 drops to 1.2 and then 0.24.
  body->setVelocity(current + (goal - current) * 0.8f);
}

void PlayerControllerNewMode::PlayerMovementAir() { ar::airMovement(*this); }

void PlayerControllerNewMode::PlayerJumping() { ar::jumpImpulse(*this); }

void PlayerControllerNewMode::PlayerClimbMovement() { ledgeClimbStep(*this); }

// The look height is updated first, so both arms blend with this frame's value. Look and arms are
// skipped while the player is limp or has controls off, which leaves mouseYaxis where it was.
void PlayerControllerNewMode::PlayerAnimations() {
  if (useControls && !ragdollMode) {
    // A pointer drag moves the look height by a fourteenth of the axis per frame.
    const float r = raw("Mouse Y");
    if (r > 0) {
      // At 0.95 a reading of 1.4 adds 0.1 and gives 1.05, which the next line cuts back to 1. A
      // reading of zero enters neither branch, so the height holds between drags.
      if (mouseYaxis <= 1) mouseYaxis += r / 14;
      if (mouseYaxis > 1) mouseYaxis = 1;
    } else if (r < 0) {
      // The reading is negative here, so adding it lowers the height, down to -1.
      if (mouseYaxis >= -1) mouseYaxis += r / 14;
      if (mouseYaxis < -1) mouseYaxis = -1;
    }
    // The height above is tracked even without an animator, so one assigned later starts from the
    // current value.
    if (Animator* anim = animatorPlayer.get()) {
      anim->setFloat("BlendLook", mouseYaxis);
      // The axis is read again on each call and any non-zero value counts as held, negative ones
      // included. The UI flags leftbuttonpressed and rightbuttonpressed play no part here.
      player_animation::reachArm(*anim, raw("Fire1") != 0, 3, "ReachLeftArm", "BlendReachLeft", mouseYaxis);
      player_animation::reachArm(*anim, raw("Fire2") != 0, 2, "ReachRightArm", "BlendReachRight", mouseYaxis);
    }
  }
  // Outside the controls check, so the movement states are still updated when the player is limp
  // or input is off.
  player_animation::playMovementStates(*this);
}

// The layer is whatever animLayer holds at the time of the call, so changing that field changes
// which layer is asked about.
bool PlayerControllerNewMode::isPlaying(Animator* anim, std::string_view stateName) {
  return player_animation::isPlaying(anim, animLayer, stateName);
}

// ---- buttons -------------------------------------------------------------------------

void PlayerControllerNewMode::LeftButtonPressed() { leftbuttonpressed = !leftbuttonpressed; }

// Flips instead of setting, so two calls in a row leave the flag as it began.
void PlayerControllerNewMode::rightButtonPressed() { rightbuttonpressed = !rightbuttonpressed; }

// ---- limp and getting up -------------------------------------------------------------

void PlayerControllerNewMode::ActivateRagdoll() { ar::activateRagdoll(*this); }

void PlayerControllerNewMode::DeactivateRagdoll() { ar::deactivateRagdoll(*this); }

void PlayerControllerNewMode::KnockDown() { ar::knockDown(*this); }

void PlayerControllerNewMode::PlayerGetUp() {
  // The waits are in seconds. A get-up with four step waits, for instance, would spend 2 + 4 x 0.5
  // = 4 seconds waiting.
  ar::playerGetUp(*this, kGetUpFirstWait, kGetUpStepWait);
}

}  // namespace rr
