#include "player/player_controller.h"

#include <cmath>
#include <limits>

#include "animation/animator.h"
#include "core/engine.h"
#include "core/time.h"
#include "gameflow/game_controller.h"
#include "input/input.h"
#include "physics/physics.h"
#include "player/hand_controller.h"
#include "scene/reflection.h"

namespace rr {

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

JointDrive drive(float spring, float damper) { return JointDrive{spring, damper, kInfinity}; }

// The virtual joystick reports the stick as it is: no easing.
float stick(std::string_view axis) { return Input::current().getAxisRaw(axis); }

bool same(Vec2 a, Vec2 b) {
  Vec2 d = a - b;
  return d.x * d.x + d.y * d.y < 1e-10f;
}

bool holdsFixedObject(const Ref<HandController>& hand) {
  if (!hand) return false;
  RigidBody* held = hand->GrabbedObject.get();
  return held && held->isKinematic;
}

}  // namespace

// ---- creation ------------------------------------------------------------------------

void PlayerController::onCreated() {
  leftbuttonpressed = false;
  rightbuttonpressed = false;
  bendpressed = false;
  cachedMoveSpeed = moveSpeed;
  if (Object* root = ragdollPlayer.get()) {
    physicsBody = root->getComponent<RigidBody>();
    physicsJoint = root->getComponent<ConfigurableJoint>();
  }
  DriveOff = drive(150, 500);
  DriveLow = drive(500, 600);
  DriveMedium = drive(2000, 600);
  DriveHigh = drive(12000, 1000);
  DriveOnController = drive(15000, 2000);
  DriveOnRagdoll = drive(20000, 600);
  setAllLimbDrives(DriveOnRagdoll);
}

void PlayerController::onFirstFrame() {
  if (GameController* registry = GameController::instance.get()) registry->ref_PlayerController = this;
}

// ---- steps ---------------------------------------------------------------------------

void PlayerController::onFrame() {
  PlayerGrounded();
  if (useControls) {
    if (!ragdollMode) {
      PlayerInput();
      PlayerSpeed();
      PlayerRotation();
      PlayerJump();
    }
    if (inAir)
      PlayerMovementAir();
    else
      PlayerMovement();
  }
  if (Object* root = ragdollPlayer.get(); root && root->activeSelf()) PlayerAnimations();
}

void PlayerController::onPhysicsStep() {
  if (useControls) PlayerJumping();
  PlayerClimbMovement();
}

void PlayerController::PlayerGrounded() {
  Object* root = ragdollPlayer.get();
  RigidBody* body = physicsBody.get();
  if (!root || !body) return;
  const uint32_t mask = ~static_cast<uint32_t>(ignoreGroundCheckOn);
  const bool grounded = Physics::raycast(root->transform().position(), Vec3::down(), HeightCheck, mask);
  const float vy = body->velocity().y;
  if (grounded && inAir && !ragdollMode) {
    inAir = false;
    setRootDrive(DriveOnController);
    setLimbDrives(1, 6, DriveOnRagdoll);
  } else if (!grounded && !inAir && !ragdollMode && vy > -10) {
    inAir = true;
    setRootDrive(DriveLow);
    setLimbDrives(1, 6, DriveOff);
  } else if (!grounded && inAir && !ragdollMode && vy < -10) {
    ragdollMode = true;
    cooledDown = false;
    setRootDrive(DriveOff);
    ActivateRagdoll();
  }
}

void PlayerController::PlayerInput() {
  if (isTutorial && !isMovementStart && (stick("Vertical") > 0.2f || stick("Horizontal") > 0.2f)) {
    isMovementStart = true;
    reportTutorial(2.0f);
  }

  if (stick("Vertical") > 0) {
    InputDirection.y = 1;
    stepBlend("BlendVertical", 1);
  } else if (stick(forwardBackAxis) < 0) {
    InputDirection.y = -1;
    stepBlend("BlendVertical", -1);
  } else if (stick(forwardBackAxis) == 0) {
    InputDirection.y = 0;
    stepBlend("BlendVertical", 0);
  }

  if (stick(leftRightAxis) > 0) {
    InputDirection.x = 1;
    stepBlend("BlendHorizontal", 1);
  } else if (stick(leftRightAxis) < 0) {
    InputDirection.x = -1;
    stepBlend("BlendHorizontal", -1);
  } else if (stick(leftRightAxis) == 0) {
    InputDirection.x = 0;
    stepBlend("BlendHorizontal", 0);
  }
}

void PlayerController::stepBlend(const char* parameter, float direction) {
  Animator* animator = animatorPlayer.get();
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

void PlayerController::PlayerSpeed() {
  if (same(InputDirection, Vec2{0, 1}))
    moveSpeed = cachedMoveSpeed;
  else if (same(InputDirection, Vec2{0, -1}))
    moveSpeed = cachedMoveSpeed / 1.5f;
  else
    moveSpeed = cachedMoveSpeed / 1.7f;
}

void PlayerController::PlayerRotation() {
  Camera* camera = mainCamera.get();
  ConfigurableJoint* joint = physicsJoint.get();
  if (!camera || !joint) return;
  Vec3 forward = camera->transform().forward();
  if (isTutorial && isMovementStart && !isRotateStart && forward.x > -0.2f && forward.z > -0.2f) {
    isRotateStart = true;
    reportTutorial(1.5f);
  }
  if (isTutorial && !isMovementStart) return;
  forward.y = 0;
  const Quat look = Quat::lookRotation(forward, Vec3::up());
  joint->targetRotation = slerp(joint->targetRotation, look.inverse(), Time::deltaTime() * turnSpeed);
}

void PlayerController::PlayerJump() {
  if (Input::current().getAxis(jump) > 0) {
    if (!jumpAxisUsed && jumpAllowed()) startJump();
    jumpAxisUsed = true;
  } else {
    jumpAxisUsed = false;
  }
}

void PlayerController::jumper() {
  if (isJump) return;
  if (jumpAllowed()) startJump();
  if (isTutorial) {
    reportTutorial(1.5f);
    isJump = true;
  }
}

bool PlayerController::jumpAllowed() const {
  return !inAir || holdsFixedObject(HandControllerRight) || holdsFixedObject(HandControllerLeft);
}

void PlayerController::startJump() {
  jumping = true;
  setRootDrive(DriveLow);
}

void PlayerController::PlayerMovement() {
  Camera* camera = mainCamera.get();
  RigidBody* body = physicsBody.get();
  if (!camera || !body) return;
  const float h = stick("Horizontal");
  const float v = stick("Vertical");
  Vec3 d = camera->transform().transformDirection(Vec3{h, 0, v});
  d.y = 0;
  const float m = d.length();
  const Vec3 n = m > 0.00001f ? d / m : Vec3{};
  const Vec3 current = body->velocity();
  body->setVelocity(Vec3{n.x * moveSpeed * m, current.y, n.z * moveSpeed * m});
}

void PlayerController::PlayerMovementAir() {
  Object* root = ragdollPlayer.get();
  RigidBody* body = physicsBody.get();
  if (!root || !body) return;
  Vec3 d = root->transform().rotation() * Vec3{stick(leftRightAxis), 0, stick(forwardBackAxis)};
  d.y = 0;
  body->addForce(d * (moveSpeed * 50), ForceMode::Force);
}

void PlayerController::PlayerJumping() {
  RigidBody* body = physicsBody.get();
  if (jumping && body) {
    isJumping = true;
    Vec3 v = body->velocity();
    v.y = (body->rotation() * Vec3::up()).y * jumpForce;
    body->setVelocity(v);
    if (inAir && mainCamera)
      body->addForce(mainCamera->transform().forward() * (jumpForce * jumpForce * 200), ForceMode::Force);
  }
  if (isJumping) {
    timer += Time::fixedDeltaTime();
    if (timer > 0.2f) {
      timer = 0;
      jumping = false;
      isJumping = false;
      inAir = true;
    }
  }
}

// ---- scenes --------------------------------------------------------------------------

void PlayerController::homebutton() { engine().scenes().loadScene(0); }

void PlayerController::retrybutton() { engine().scenes().loadScene(1); }

// ---- limp and getting up -------------------------------------------------------------

void PlayerController::ActivateRagdoll() { setAllLimbDrives(DriveOff); }

void PlayerController::DeactivateRagdoll() { setAllLimbDrives(DriveOnRagdoll); }

void PlayerController::KnockDown() {
  setRootDrive(DriveOff);
  ActivateRagdoll();
  ragdollMode = true;
  cooledDown = false;
  inAir = true;
}

void PlayerController::PlayerGetUp() {
  if (!ragdollMode || cooledDown) return;
  cooledDown = true;
  startRoutine(GetUpRoutine());
}

Routine PlayerController::GetUpRoutine() {
  // Each wait is shorter than a frame: one step per frame.
  constexpr double kStep = 0.01;
  co_await waitSeconds(kStep);
  setAllLimbDrives(DriveMedium);
  setLimbDrives(7, 14, DriveOff);
  co_await waitSeconds(kStep);
  setAllLimbDrives(DriveHigh);
  setLimbDrives(7, 14, DriveOff);
  co_await waitSeconds(kStep);
  setRootDrive(DriveLow);
  co_await waitSeconds(kStep);
  setRootDrive(DriveMedium);
  setAllLimbDrives(DriveMedium);
  co_await waitSeconds(kStep);
  setRootDrive(DriveHigh);
  setAllLimbDrives(DriveHigh);
  co_await waitSeconds(kStep);
  ragdollMode = false;
  DeactivateRagdoll();
}

// ---- helpers -------------------------------------------------------------------------

void PlayerController::setRootDrive(const JointDrive& d) {
  if (ConfigurableJoint* joint = physicsJoint.get()) joint->slerpDrive = d;
}

void PlayerController::setLimbDrives(size_t first, size_t last, const JointDrive& d) {
  // A body with fewer limbs than the groups name is a scene error; the missing ones are skipped.
  for (size_t i = first; i <= last && i < ragdollParts.size(); ++i)
    if (ConfigurableJoint* joint = ragdollParts[i].get()) joint->slerpDrive = d;
}

void PlayerController::setAllLimbDrives(const JointDrive& d) {
  if (!ragdollParts.empty()) setLimbDrives(0, ragdollParts.size() - 1, d);
}

void PlayerController::reportTutorial(float delay) {
  GameController* registry = GameController::instance.get();
  if (!registry) return;
  if (TutorialHandler* tutorial = registry->ref_TutorialHandler.get())
    TypeRegistry::call(*tutorial, "UpdateTutorialState", Arg{delay});
}

RR_REFLECT(PlayerController) {
  t.field("leftbuttonpressed", &PlayerController::leftbuttonpressed);
  t.field("rightbuttonpressed", &PlayerController::rightbuttonpressed);
  t.field("bendpressed", &PlayerController::bendpressed);
  t.field("lookuppressed", &PlayerController::lookuppressed);
  t.field("mainCamera", &PlayerController::mainCamera);
  t.field("animatorPlayer", &PlayerController::animatorPlayer);
  t.field("ragdollPlayer", &PlayerController::ragdollPlayer);
  t.field("ragdollParts", &PlayerController::ragdollParts);
  t.field("HandControllerRight", &PlayerController::HandControllerRight);
  t.field("HandControllerLeft", &PlayerController::HandControllerLeft);
  t.field("useControls", &PlayerController::useControls);
  t.field("ragdollLayer", &PlayerController::ragdollLayer);
  t.field("forwardBackAxis", &PlayerController::forwardBackAxis);
  t.field("leftRightAxis", &PlayerController::leftRightAxis);
  t.field("jump", &PlayerController::jump);
  t.field("moveSpeed", &PlayerController::moveSpeed);
  t.field("turnSpeed", &PlayerController::turnSpeed);
  t.field("jumpForce", &PlayerController::jumpForce);
  t.field("HeightCheck", &PlayerController::HeightCheck);
  t.field("ignoreGroundCheckOn", &PlayerController::ignoreGroundCheckOn);
  t.field("timer", &PlayerController::timer);
  t.field("cachedMoveSpeed", &PlayerController::cachedMoveSpeed);
  t.field("mouseYaxis", &PlayerController::mouseYaxis);
  t.field("jumping", &PlayerController::jumping);
  t.field("isJumping", &PlayerController::isJumping);
  t.field("jumpAxisUsed", &PlayerController::jumpAxisUsed);
  t.field("inAir", &PlayerController::inAir);
  t.field("climbing", &PlayerController::climbing);
  t.field("ragdollMode", &PlayerController::ragdollMode);
  t.field("cooledDown", &PlayerController::cooledDown);
  t.field("climbToPositionForward", &PlayerController::climbToPositionForward);
  t.field("climbToPositionUp", &PlayerController::climbToPositionUp);
  t.field("InputDirection", &PlayerController::InputDirection);
  t.field("animLayer", &PlayerController::animLayer);
  t.field("physicsBody", &PlayerController::physicsBody);
  t.field("physicsJoint", &PlayerController::physicsJoint);
  t.field("DriveOff", &PlayerController::DriveOff);
  t.field("DriveLow", &PlayerController::DriveLow);
  t.field("DriveMedium", &PlayerController::DriveMedium);
  t.field("DriveHigh", &PlayerController::DriveHigh);
  t.field("DriveOnController", &PlayerController::DriveOnController);
  t.field("DriveOnRagdoll", &PlayerController::DriveOnRagdoll);
  t.field("isTutorial", &PlayerController::isTutorial);
  t.field("isMovementStart", &PlayerController::isMovementStart);
  t.field("isRotateStart", &PlayerController::isRotateStart);
  t.field("isJump", &PlayerController::isJump);
  t.field("isAttackEnable", &PlayerController::isAttackEnable);
  t.field("grabObjForTut", &PlayerController::grabObjForTut);
  t.field("isGrabbedTut", &PlayerController::isGrabbedTut);
  t.field("isLookupTut", &PlayerController::isLookupTut);
  t.field("isLeftBtnPressTut", &PlayerController::isLeftBtnPressTut);
  t.field("isRightBtnPressTut", &PlayerController::isRightBtnPressTut);
  t.operation("jumper", &PlayerController::jumper);
  t.operation("homebutton", &PlayerController::homebutton);
  t.operation("retrybutton", &PlayerController::retrybutton);
  t.operation("ActivateRagdoll", &PlayerController::ActivateRagdoll);
  t.operation("DeactivateRagdoll", &PlayerController::DeactivateRagdoll);
  t.operation("KnockDown", &PlayerController::KnockDown);
  t.operation("PlayerGetUp", &PlayerController::PlayerGetUp);
  t.operation("LeftButtonPressed", &PlayerController::LeftButtonPressed);
  t.operation("rightButtonPressed", &PlayerController::rightButtonPressed);
  t.operation("bendbuttonpressed", &PlayerController::bendbuttonpressed);
  t.operation("bendbuttonunpressed", &PlayerController::bendbuttonunpressed);
  t.operation("lookupbuttonpressed", &PlayerController::lookupbuttonpressed);
  t.operation("ReleaseButtonPressed", &PlayerController::ReleaseButtonPressed);
  t.operation("attackbuttonpressed", &PlayerController::attackbuttonpressed);
  t.operation("attackbuttonunpressed", &PlayerController::attackbuttonunpressed);
}

}  // namespace rr
