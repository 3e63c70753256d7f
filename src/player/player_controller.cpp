/*
 * Runs the mode-1 player by passing most steps to the active_ragdoll functions, which work on this
 * object's fields. The frame and physics callbacks each enter one pipeline there, and those fields
 * carry the state between the steps. What is written out here is the camera-relative ground
 * movement, the scene buttons and the tutorial hooks. Each tutorial hook sets a flag when it
 * reports, so a step is reported once and later steps can wait for earlier ones.
 */
#include "player/player_controller.h"

#include "animation/animator.h"
#include "core/engine.h"
#include "gameflow/game_controller.h"
#include "player/active_ragdoll.h"
#include "player/hand_controller.h"
#include "scene/reflection.h"

namespace rr {

namespace ar = active_ragdoll;

// ---- creation ------------------------------------------------------------------------

void PlayerController::onCreated() {
  // Both arms start off and unbent whatever the fields held before, and this is done before the
  // body is built. lookuppressed is not reset and keeps its value.
  leftbuttonpressed = false;
  rightbuttonpressed = false;
  bendpressed = false;
  ar::createBody(*this);
}

void PlayerController::onFirstFrame() {
  // Registration waits for the first frame, so code that runs earlier cannot count on finding this
  // player in the registry. The assignment replaces any player registered before.
  if (GameController* registry = GameController::instance.get()) registry->ref_PlayerController = this;
}

// ---- steps ---------------------------------------------------------------------------

void PlayerController::onFrame() { ar::framePipeline(*this); }

// The order of the physics steps is decided inside the pipeline, so a change of order belongs
// there and not in this class.
void PlayerController::onPhysicsStep() { ar::physicsPipeline(*this); }

void PlayerController::PlayerGrounded() { ar::grounded(*this); }

void PlayerController::PlayerInput() {
  // A stick reading above 0.2 marks the first movement, so 0.1 of drift is ignored. The flag is
  // set before the report, which keeps later frames from reporting again, and PlayerRotation waits
  // for it.
  if (isTutorial && !isMovementStart && (ar::stick("Vertical") > 0.2f || ar::stick("Horizontal") > 0.2f)) {
    isMovementStart = true;
    reportTutorial(2.0f);
  }
  // The forward test reads the literal stick name; with the default axis names it is the same.
  ar::inputSteps(*this, "Vertical");
}

void PlayerController::PlayerSpeed() { ar::speed(*this); }

void PlayerController::PlayerRotation() {
  Camera* camera = mainCamera.get();
  if (!camera || !physicsJoint) return;
  const Vec3 forward = camera->transform().forward();
  // The rotation step counts only after the first movement and while both horizontal parts of the
  // camera's forward are above -0.2. A forward of (0.7, 0, 0.7) passes; (0.9, 0, -0.4) does not.
  if (isTutorial && isMovementStart && !isRotateStart && forward.x > -0.2f && forward.z > -0.2f) {
    isRotateStart = true;
    reportTutorial(1.5f);
  }
  // In the tutorial the body does not turn with the camera until the player has moved. Outside it
  // this line has no effect.
  if (isTutorial && !isMovementStart) return;
  ar::turnToCamera(*this);
}

void PlayerController::PlayerJump() { ar::jumpRequest(*this); }

void PlayerController::jumper() {
  // In this method isJump is set only in the tutorial, where it makes the button work once.
  // Outside the tutorial the button can ask for a jump on each press.
  if (isJump) return;
  if (jumpAllowed()) startJump();
  // The press is reported and used up even when jumpAllowed refused the jump, so the tutorial
  // moves on from the press and not from a jump that really started.
  if (isTutorial) {
    reportTutorial(1.5f);
    isJump = true;
  }
}

bool PlayerController::jumpAllowed() const { return ar::jumpAllowed(*this); }

void PlayerController::startJump() { ar::startJump(*this); }

// Relative to the scene's current main camera, which need not be the one in `mainCamera`.
void PlayerController::PlayerMovement() {
  Camera* camera = Camera::main();
  RigidBody* body = physicsBody.get();
  if (!camera || !body) return;
  const float h = ar::stick("Horizontal");
  const float v = ar::stick("Vertical");
  Vec3 d = camera->transform().transformDirection(Vec3{h, 0, v});
  // Flattening removes the camera's pitch from the direction but also shortens it: with the camera
  // looking 60 degrees down and the stick fully forward, about 0.5 of the length is left, and the
  // speed falls to half of moveSpeed.
  d.y = 0;
  const float m = d.length();
  // The threshold avoids dividing by zero when the stick is centred; the direction is then zero
  // and so is the horizontal speed.
  const Vec3 n = m > 0.00001f ? d / m : Vec3{};
  const Vec3 current = body->velocity();
  // Multiplying by m puts the stick's strength back after normalizing: with a level camera, h = 0
  // and v = 0.5 give m = 0.5 and half of moveSpeed. The vertical speed is kept so that falling and
  // jumping carry on. The velocity is set outright, so any sideways push the body had is
  // overwritten.
  body->setVelocity(Vec3{n.x * moveSpeed * m, current.y, n.z * moveSpeed * m});
}

void PlayerController::PlayerMovementAir() { ar::airMovement(*this); }

void PlayerController::PlayerJumping() { ar::jumpImpulse(*this); }

// ---- scenes --------------------------------------------------------------------------

void PlayerController::homebutton() { engine().scenes().loadScene(0); }

void PlayerController::retrybutton() { engine().scenes().loadScene(1); }

// ---- limp and getting up -------------------------------------------------------------

void PlayerController::ActivateRagdoll() { ar::activateRagdoll(*this); }

void PlayerController::DeactivateRagdoll() { ar::deactivateRagdoll(*this); }

// The KnockDown sensors call this from their contact callbacks. Each sensor decides by itself, so
// one fall can bring several calls.
void PlayerController::KnockDown() { ar::knockDown(*this); }

void PlayerController::PlayerGetUp() {
  // Each wait is shorter than a frame: one step per frame.
  constexpr double kStep = 0.01;
  ar::playerGetUp(*this, kStep, kStep);
}

// ---- helpers -------------------------------------------------------------------------

void PlayerController::reportTutorial(float delay) {
  // Without a registry or a tutorial handler the report is dropped silently. Callers set their
  // flags either way, so a dropped report is not sent again later.
  GameController* registry = GameController::instance.get();
  if (TutorialHandler* tutorial = registry ? registry->ref_TutorialHandler.get() : nullptr)
    tutorial->UpdateTutorialState(delay);
}

// The quoted names are separate from the C++ members, so renaming a member does not change the
// name it is registered under.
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
  // The button operations from here on are defined in player_arms.cpp. They mostly change flags
  // that the animation step and the hands act on later.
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
