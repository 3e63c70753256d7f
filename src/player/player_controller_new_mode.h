#pragma once
// The mode-2 player: the same active-ragdoll body and drive presets as PlayerController,
// with arms held by input axes instead of toggled by buttons, and walking relative to the
// body's facing and eased, and a get-up that takes seconds. Other code reaches it through
// `instance`, which the first player created takes. The rules it shares with the mode-1
// player live in active_ragdoll.h.
#include <string>
#include <string_view>
#include <vector>

#include "core/component.h"
#include "core/handle.h"
#include "core/math.h"
#include "physics/configurable_joint.h"
#include "physics/joint_drive.h"
#include "physics/rigid_body.h"

namespace rr {

class Animator;
class HandControllerNewMode;

class PlayerControllerNewMode : public Component {
 public:
  // The first player created; a later one takes it only once that one is gone.
  static inline Registration<PlayerControllerNewMode> instance;

  Ref<Object> mainCamera;
  Ref<Animator> animatorPlayer;
  Ref<Object> ragdollPlayer;
  std::vector<Ref<ConfigurableJoint>> ragdollParts;
  Ref<HandControllerNewMode> HandControllerRight;
  Ref<HandControllerNewMode> HandControllerLeft;
  bool useControls = true;
  std::string ragdollLayer = "Player";
  std::string forwardBackAxis = "Vertical";
  std::string leftRightAxis = "Horizontal";
  std::string jump = "Jump";
  std::string reachLeft = "Fire1";
  std::string reachRight = "Fire2";
  float moveSpeed = 6;
  float turnSpeed = 6;
  float jumpForce = 6;
  float HeightCheck = 1.1f;
  int ignoreGroundCheckOn = 0;  // layer bits the ground ray skips
  bool leftbuttonpressed = false;
  bool rightbuttonpressed = false;
  float timer = 0;
  float cachedMoveSpeed = 0;
  float mouseYaxis = 0.5f;  // -1 (down) to 1 (up)
  bool jumping = false;
  bool isJumping = false;
  bool jumpAxisUsed = false;
  bool inAir = false;
  bool climbing = false;
  bool ragdollMode = false;
  bool cooledDown = true;
  Vec3 Direction{};
  Vec3 climbToPositionForward{};
  Vec3 climbToPositionUp{};
  Vec2 InputDirection{};
  int animLayer = 0;
  Ref<RigidBody> physicsBody;
  Ref<ConfigurableJoint> physicsJoint;
  JointDrive DriveOff;
  JointDrive DriveLow;
  JointDrive DriveMedium;
  JointDrive DriveHigh;
  JointDrive DriveOnController;
  JointDrive DriveOnRagdoll;

  // Mode-2 UI buttons: they only flip their flags; the arms follow the reach axes.
  void LeftButtonPressed();
  void rightButtonPressed();

  // Limp and getting up.
  void ActivateRagdoll();
  void DeactivateRagdoll();
  void KnockDown();
  void PlayerGetUp();

  // The frame pipeline's steps, in the order the frame runs them.
  void PlayerGrounded();
  void PlayerInput();
  void PlayerSpeed();
  void PlayerRotation();
  void PlayerJump();
  // Walks along the body's facing, closing 80% of the gap to the goal velocity per frame.
  void PlayerMovement();
  void PlayerMovementAir();
  // The physics step's jump impulse. The mode-2 UI also calls it directly: one extra
  // impulse step, which does something only while a jump is in progress.
  void PlayerJumping();
  // The physics step's ledge climb; runs with controls off too.
  void PlayerClimbMovement();
  // The frame's last step: look height from the pointer, arms held by "Fire1"/"Fire2",
  // then the movement states.
  void PlayerAnimations();
  // `stateName` is the current state of layer `animLayer` of `anim` and has not yet
  // completed one pass.
  bool isPlaying(Animator* anim, std::string_view stateName);

  // Lying limp before the get-up starts, then between its steps.
  static constexpr double kGetUpFirstWait = 2.0;
  static constexpr double kGetUpStepWait = 0.5;

 protected:
  void onCreated() override;
  void onFrame() override;
  void onPhysicsStep() override;
};

}  // namespace rr
