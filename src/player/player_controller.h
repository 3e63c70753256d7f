#pragma once
// PlayerController: the mode-1 active-ragdoll player. The physical body's root object
// (`ragdollPlayer`) carries the root rigid body and the root configurable joint, which
// keeps the body upright and turns it; the limb joints (`ragdollParts`) follow the
// animated skeleton through their slerp drives. Choosing those drives at the right time
// (standing, flying, limp, getting up) is most of what this component does.
//
// Limb index groups the code relies on: 1 to 6 relax in flight and stiffen on landing,
// 7 to 14 stay limp in the first get-up steps, 11 is the ledge-climb reference.
#include <string>
#include <string_view>
#include <vector>

#include "core/component.h"
#include "core/math.h"
#include "physics/configurable_joint.h"
#include "physics/joint_drive.h"
#include "physics/rigid_body.h"
#include "render/camera.h"

namespace rr {

class Animator;
class HandController;

class PlayerController : public Component {
 public:
  bool leftbuttonpressed = false;
  bool rightbuttonpressed = false;
  bool bendpressed = false;
  bool lookuppressed = false;
  // The view camera: its facing steers the body and the mid-air jump.
  Ref<Camera> mainCamera;
  // The animated skeleton's animator: the walk blends go there.
  Ref<Animator> animatorPlayer;
  Ref<Object> ragdollPlayer;
  std::vector<Ref<ConfigurableJoint>> ragdollParts;
  Ref<HandController> HandControllerRight;
  Ref<HandController> HandControllerLeft;
  bool useControls = true;
  std::string ragdollLayer = "Player";
  std::string forwardBackAxis = "Vertical";
  std::string leftRightAxis = "Horizontal";
  std::string jump = "Jump";
  float moveSpeed = 6;
  float turnSpeed = 6;
  float jumpForce = 6;
  float HeightCheck = 1.1f;
  int ignoreGroundCheckOn = 0;  // layer bits the ground ray skips
  float timer = 0;
  float cachedMoveSpeed = 0;
  float mouseYaxis = 0.5f;
  bool jumping = false;
  bool isJumping = false;
  bool jumpAxisUsed = false;
  bool inAir = false;
  bool climbing = false;
  bool ragdollMode = false;
  bool cooledDown = true;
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
  bool isTutorial = false;
  bool isMovementStart = false;
  bool isRotateStart = false;
  bool isJump = false;
  bool isAttackEnable = false;
  Ref<Object> grabObjForTut;
  bool isGrabbedTut = false;
  bool isLookupTut = false;
  bool isLeftBtnPressTut = false;
  bool isRightBtnPressTut = false;

  // Buttons.
  void jumper();
  void homebutton();
  void retrybutton();

  // Arm buttons (player_arms.cpp).
  void LeftButtonPressed();
  void rightButtonPressed();
  void bendbuttonpressed();
  void bendbuttonunpressed();
  void lookupbuttonpressed();
  void ReleaseButtonPressed();
  void attackbuttonpressed();
  void attackbuttonunpressed();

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
  void PlayerMovement();
  void PlayerMovementAir();
  // The physics step's jump impulse.
  void PlayerJumping();
  // The physics step's ledge climb; runs with controls off too (player_arms.cpp).
  void PlayerClimbMovement();
  // The frame's last step: animator layers, blends and states (player_animations.cpp).
  void PlayerAnimations();
  // `stateName` is the current state of layer `animLayer` of `anim` and has not yet
  // completed one pass.
  bool isPlaying(Animator* anim, std::string_view stateName);

  // A jump may start: on the ground, or while a hand holds a fixed (kinematic) object.
  bool jumpAllowed() const;

 protected:
  void onCreated() override;
  void onFirstFrame() override;
  void onFrame() override;
  void onPhysicsStep() override;

 private:
  void startJump();
  // Tells the tutorial (when the scene has one) that a first-time action was done.
  void reportTutorial(float delay);
};

}  // namespace rr
