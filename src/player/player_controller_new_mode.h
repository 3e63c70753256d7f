#pragma once
// The mode-2 player: the same active-ragdoll body and drive presets as PlayerController,
// with arms held by input axes instead of toggled by buttons, and walking relative to the
// body's facing. Other code reaches it through `instance`, which the first player created
// takes. Its frame and physics pipelines come with the mode-2 player work; what is here
// is its data, which scenes author and the out-of-bounds reset reads and writes.
#include <string>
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

 protected:
  void onCreated() override;
};

}  // namespace rr
