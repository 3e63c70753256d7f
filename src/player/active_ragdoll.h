#pragma once
// The rules both players share: the drive presets and who gets which, the grounded test,
// the walk input and its animator blends, speed, turning to the camera, jumping, air
// control, and going limp and getting up. Each works on any controller with the fields of
// the same names (PlayerController, PlayerControllerNewMode).
//
// Limb index groups: 1 to 6 relax in flight and stiffen on landing, 7 to 14 stay limp in
// the first get-up steps. A body with fewer limbs than a group names is a scene error;
// the missing ones are skipped.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

#include "animation/animator.h"
#include "core/math.h"
#include "core/object.h"
#include "core/routine.h"
#include "core/time.h"
#include "input/input.h"
#include "physics/configurable_joint.h"
#include "physics/joint_drive.h"
#include "physics/physics.h"
#include "physics/rigid_body.h"

namespace rr::active_ragdoll {

// ---- drives --------------------------------------------------------------------------

inline JointDrive drive(float spring, float damper) {
  return JointDrive{spring, damper, std::numeric_limits<float>::infinity()};
}

template <class P>
void buildDrivePresets(P& p) {
  p.DriveOff = drive(150, 500);
  p.DriveLow = drive(500, 600);
  p.DriveMedium = drive(2000, 600);
  p.DriveHigh = drive(12000, 1000);
  p.DriveOnController = drive(15000, 2000);
  p.DriveOnRagdoll = drive(20000, 600);
}

template <class P>
void setRootDrive(P& p, const JointDrive& d) {
  if (ConfigurableJoint* joint = p.physicsJoint.get()) joint->slerpDrive = d;
}

// Limbs first..last (inclusive) that exist get `d`.
template <class P>
void setLimbDrives(P& p, size_t first, size_t last, const JointDrive& d) {
  for (size_t i = first; i <= last && i < p.ragdollParts.size(); ++i)
    if (ConfigurableJoint* joint = p.ragdollParts[i].get()) joint->slerpDrive = d;
}

template <class P>
void setAllLimbDrives(P& p, const JointDrive& d) {
  if (!p.ragdollParts.empty()) setLimbDrives(p, 0, p.ragdollParts.size() - 1, d);
}

// Creation after the player's own flags: the full speed, the root body and joint, the
// presets, and every limb on the standing drive. The root keeps the scene's drive.
template <class P>
void createBody(P& p) {
  p.cachedMoveSpeed = p.moveSpeed;
  if (Object* root = p.ragdollPlayer.get()) {
    p.physicsBody = root->getComponent<RigidBody>();
    p.physicsJoint = root->getComponent<ConfigurableJoint>();
  }
  buildDrivePresets(p);
  setAllLimbDrives(p, p.DriveOnRagdoll);
}

// ---- grounded test -------------------------------------------------------------------

template <class P>
void grounded(P& p) {
  Object* root = p.ragdollPlayer.get();
  RigidBody* body = p.physicsBody.get();
  if (!root || !body) return;
  const uint32_t mask = ~static_cast<uint32_t>(p.ignoreGroundCheckOn);
  const bool onGround = Physics::raycast(root->transform().position(), Vec3::down(), p.HeightCheck, mask);
  const float vy = body->velocity().y;
  if (onGround && p.inAir && !p.ragdollMode) {
    p.inAir = false;
    setRootDrive(p, p.DriveOnController);
    setLimbDrives(p, 1, 6, p.DriveOnRagdoll);
  } else if (!onGround && !p.inAir && !p.ragdollMode && vy > -10) {
    p.inAir = true;
    setRootDrive(p, p.DriveLow);
    setLimbDrives(p, 1, 6, p.DriveOff);
  } else if (!onGround && p.inAir && !p.ragdollMode && vy < -10) {
    p.ragdollMode = true;
    p.cooledDown = false;
    setRootDrive(p, p.DriveOff);
    p.ActivateRagdoll();
  }
}

// ---- input and speed -----------------------------------------------------------------

// The virtual joystick reports the stick as it is: no easing.
inline float stick(std::string_view axis) { return Input::current().getAxisRaw(axis); }

// One walk blend: raised or lowered by 0.05 towards the held direction, 0 when released.
template <class P>
void stepBlend(P& p, std::string_view parameter, float direction) {
  Animator* animator = p.animatorPlayer.get();
  if (!animator) return;
  const float value = animator->getFloat(parameter);
  if (direction > 0) {
    if (value < 1) animator->setFloat(parameter, value + 0.05f);
  } else if (direction < 0) {
    if (value > -1) animator->setFloat(parameter, value - 0.05f);
  } else if (value != 0) {
    animator->setFloat(parameter, 0);
  }
}

// The stick reduced to -1, 0 or +1 per axis, with the walk blends. `forwardAxis` is the
// axis of the first (forward) test; the back and centred tests read `forwardBackAxis`.
template <class P>
void inputSteps(P& p, std::string_view forwardAxis) {
  if (stick(forwardAxis) > 0) {
    p.InputDirection.y = 1;
    stepBlend(p, "BlendVertical", 1);
  } else if (stick(p.forwardBackAxis) < 0) {
    p.InputDirection.y = -1;
    stepBlend(p, "BlendVertical", -1);
  } else if (stick(p.forwardBackAxis) == 0) {
    p.InputDirection.y = 0;
    stepBlend(p, "BlendVertical", 0);
  }

  if (stick(p.leftRightAxis) > 0) {
    p.InputDirection.x = 1;
    stepBlend(p, "BlendHorizontal", 1);
  } else if (stick(p.leftRightAxis) < 0) {
    p.InputDirection.x = -1;
    stepBlend(p, "BlendHorizontal", -1);
  } else if (stick(p.leftRightAxis) == 0) {
    p.InputDirection.x = 0;
    stepBlend(p, "BlendHorizontal", 0);
  }
}

inline bool same(Vec2 a, Vec2 b) {
  const Vec2 d = a - b;
  return d.x * d.x + d.y * d.y < 1e-10f;
}

// Full speed straight forward, 1/1.5 straight back, 1/1.7 for anything else.
template <class P>
void speed(P& p) {
  if (same(p.InputDirection, Vec2{0, 1}))
    p.moveSpeed = p.cachedMoveSpeed;
  else if (same(p.InputDirection, Vec2{0, -1}))
    p.moveSpeed = p.cachedMoveSpeed / 1.5f;
  else
    p.moveSpeed = p.cachedMoveSpeed / 1.7f;
}

// The root joint's target eases towards facing where the camera looks.
template <class P>
void turnToCamera(P& p) {
  ConfigurableJoint* joint = p.physicsJoint.get();
  if (!p.mainCamera || !joint) return;
  Vec3 forward = p.mainCamera->transform().forward();
  forward.y = 0;
  const Quat look = Quat::lookRotation(forward, Vec3::up());
  joint->targetRotation = slerp(joint->targetRotation, look.inverse(), Time::deltaTime() * p.turnSpeed);
}

// ---- jumping -------------------------------------------------------------------------

template <class Hand>
bool holdsFixedObject(const Ref<Hand>& hand) {
  if (!hand) return false;
  const RigidBody* held = hand->GrabbedObject.get();
  return held && held->isKinematic;
}

// On the ground, or off a fixed hold.
template <class P>
bool jumpAllowed(const P& p) {
  return !p.inAir || holdsFixedObject(p.HandControllerRight) || holdsFixedObject(p.HandControllerLeft);
}

template <class P>
void startJump(P& p) {
  p.jumping = true;
  setRootDrive(p, p.DriveLow);
}

// The engine jump axis starts one jump per press.
template <class P>
void jumpRequest(P& p) {
  if (Input::current().getAxis(p.jump) > 0) {
    if (!p.jumpAxisUsed && jumpAllowed(p)) startJump(p);
    p.jumpAxisUsed = true;
  } else {
    p.jumpAxisUsed = false;
  }
}

// Air control along the body's own facing, as a force. A controller that keeps the last
// movement direction (`Direction`) records it.
template <class P>
void airMovement(P& p) {
  Object* root = p.ragdollPlayer.get();
  RigidBody* body = p.physicsBody.get();
  if (!root || !body) return;
  Vec3 d = root->transform().rotation() * Vec3{stick(p.leftRightAxis), 0, stick(p.forwardBackAxis)};
  d.y = 0;
  if constexpr (requires { p.Direction = d; }) p.Direction = d;
  body->addForce(d * (p.moveSpeed * 50), ForceMode::Force);
}

// One step of the jump impulse: the upward speed is held for 0.2 s, with a push along the
// camera once the body is airborne; then the body counts as airborne until it lands.
template <class P>
void jumpImpulse(P& p) {
  RigidBody* body = p.physicsBody.get();
  if (p.jumping && body) {
    p.isJumping = true;
    Vec3 v = body->velocity();
    v.y = (body->rotation() * Vec3::up()).y * p.jumpForce;
    body->setVelocity(v);
    if (p.inAir && p.mainCamera)
      body->addForce(p.mainCamera->transform().forward() * (p.jumpForce * p.jumpForce * 200), ForceMode::Force);
  }
  if (p.isJumping) {
    p.timer += Time::fixedDeltaTime();
    if (p.timer > 0.2f) {
      p.timer = 0;
      p.jumping = false;
      p.isJumping = false;
      p.inAir = true;
    }
  }
}

// ---- limp and getting up -------------------------------------------------------------

template <class P>
void activateRagdoll(P& p) {
  setAllLimbDrives(p, p.DriveOff);
}

template <class P>
void deactivateRagdoll(P& p) {
  setAllLimbDrives(p, p.DriveOnRagdoll);
}

template <class P>
void knockDown(P& p) {
  setRootDrive(p, p.DriveOff);
  p.ActivateRagdoll();
  p.ragdollMode = true;
  p.cooledDown = false;
  p.inAir = true;
}

// The limbs outside 7 to 14 stiffen first, then the root regains its balance in three
// rising steps, then every limb takes the standing drive. `firstWait` is how long the
// body lies limp before it starts; `stepWait` separates the steps after it. The routine
// runs on the player itself, so the player outlives it.
template <class P>
Routine getUpRoutine(P& p, double firstWait, double stepWait) {
  co_await waitSeconds(firstWait);
  setAllLimbDrives(p, p.DriveMedium);
  setLimbDrives(p, 7, 14, p.DriveOff);
  co_await waitSeconds(stepWait);
  setAllLimbDrives(p, p.DriveHigh);
  setLimbDrives(p, 7, 14, p.DriveOff);
  co_await waitSeconds(stepWait);
  setRootDrive(p, p.DriveLow);
  co_await waitSeconds(stepWait);
  setRootDrive(p, p.DriveMedium);
  setAllLimbDrives(p, p.DriveMedium);
  co_await waitSeconds(stepWait);
  setRootDrive(p, p.DriveHigh);
  setAllLimbDrives(p, p.DriveHigh);
  co_await waitSeconds(stepWait);
  p.ragdollMode = false;
  p.DeactivateRagdoll();
}

// One get-up routine per limp phase, with the player's waits.
template <class P>
void playerGetUp(P& p, double firstWait, double stepWait) {
  if (!p.ragdollMode || p.cooledDown) return;
  p.cooledDown = true;
  p.startRoutine(getUpRoutine(p, firstWait, stepWait));
}

// ---- pipelines -----------------------------------------------------------------------

// Every frame: the ground test; with controls on, input, speed, turn and jump request
// (skipped while limp) and then ground or air movement; last, while the body's root is
// active, the animation step.
template <class P>
void framePipeline(P& p) {
  p.PlayerGrounded();
  if (p.useControls) {
    if (!p.ragdollMode) {
      p.PlayerInput();
      p.PlayerSpeed();
      p.PlayerRotation();
      p.PlayerJump();
    }
    if (p.inAir)
      p.PlayerMovementAir();
    else
      p.PlayerMovement();
  }
  if (Object* root = p.ragdollPlayer.get(); root && root->activeSelf()) p.PlayerAnimations();
}

// Every physics step: the jump impulse with controls on, then the ledge climb, which also
// runs while the climb itself holds the controls off.
template <class P>
void physicsPipeline(P& p) {
  if (p.useControls) p.PlayerJumping();
  p.PlayerClimbMovement();
}

}  // namespace rr::active_ragdoll
