/*
 * Runs the player controller in a real level and checks what it does to the body: speeds, joint
 * drives, and its airborne, limp and jumping flags. Most tests load a level, set the stick, an
 * axis or a field, step frames of 0.02 s, and compare the outcome with the controller's own drive
 * presets. Loading has to come first, because it provides the player and root body that the other
 * steps use. Joint drives are the main evidence of state, since landing, take-off, falling and
 * getting up each leave a different pattern on the root and the limbs. The limb ranges 0, 1 to 6
 * and 7 to 14 therefore depend on the order of ragdollParts.
 */
#include "player/player_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "animation/animator.h"
#include "core/time.h"
#include "gameflow/game_controller.h"
#include "physics/configurable_joint.h"
#include "physics/physics.h"
#include "player/hand_controller.h"
#include "player_test_support.h"
#include "render/camera.h"
#include "scene/reflection.h"

namespace rr {

// Records what the player reports to the tutorial.
class ProbeTutorial : public TutorialHandler {
 public:
  // The delays in order of arrival, so a test can check both the values and that nothing was
  // reported twice.
  std::vector<float> reports;
  void UpdateTutorialState(float delay) override { reports.push_back(delay); }
};

// The tutorial test names this type in its scene text, so it has to be registered under that name.
RR_REFLECT(ProbeTutorial) {
  t.operation("UpdateTutorialState", &ProbeTutorial::UpdateTutorialState);
}

namespace {

using testing::PlayerLevel;

// Every limb's drive and the root's, to compare frame by frame.
struct Drives {
  JointDrive root;
  std::vector<JointDrive> limbs;
  // The defaulted comparison covers the number of limbs and each drive in full, not just the
  // spring.
  bool operator==(const Drives&) const = default;
};

Drives drives(const PlayerController& p) {
  Drives d;
  d.root = p.physicsJoint->slerpDrive;
  for (const auto& j : p.ragdollParts) d.limbs.push_back(j->slerpDrive);
  return d;
}

// Limbs [first, last] have `expected`.
::testing::AssertionResult limbsHave(const PlayerController& p, size_t first, size_t last, const JointDrive& expected) {
  // Both ends are included, so 1 to 6 is six limbs, and `last` must be a valid index. The whole
  // drive is compared but only the spring is printed, so the two printed numbers can be equal when
  // another value differs.
  for (size_t i = first; i <= last; ++i)
    if (!(p.ragdollParts[i]->slerpDrive == expected))
      return ::testing::AssertionFailure() << "limb " << i << " has spring " << p.ragdollParts[i]->slerpDrive.positionSpring
                                           << ", expected " << expected.positionSpring;
  return ::testing::AssertionSuccess();
}

// Uses the straight distance between the two points, so swerving on the way lowers the result.
// `seconds` must not be 0.
float horizontalSpeed(Vec3 from, Vec3 to, double seconds) {
  Vec3 d = to - from;
  d.y = 0;
  return d.length() / static_cast<float>(seconds);
}

TEST(PlayerControllerDefaults, AsConstructed) {
  Engine engine;
  auto* p = Object::create("Player")->addComponent<PlayerController>();
  EXPECT_TRUE(p->useControls);
  EXPECT_TRUE(p->cooledDown);
  EXPECT_EQ(p->ragdollLayer, "Player");
  EXPECT_EQ(p->forwardBackAxis, "Vertical");
  EXPECT_EQ(p->leftRightAxis, "Horizontal");
  EXPECT_EQ(p->jump, "Jump");
  EXPECT_FLOAT_EQ(p->turnSpeed, 6);
  EXPECT_FLOAT_EQ(p->jumpForce, 6);
  EXPECT_FLOAT_EQ(p->HeightCheck, 1.1f);
  EXPECT_FLOAT_EQ(p->mouseYaxis, 0.5f);
  EXPECT_EQ(p->ignoreGroundCheckOn, 0);
  EXPECT_FALSE(p->inAir || p->ragdollMode || p->jumping || p->isJumping || p->climbing || p->isTutorial);
  // Creation copies the full speed and builds the presets, with no body to drive.
  EXPECT_FLOAT_EQ(p->cachedMoveSpeed, 6);
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(p->DriveOff, (JointDrive{150, 500, inf}));
  EXPECT_EQ(p->DriveLow, (JointDrive{500, 600, inf}));
  EXPECT_EQ(p->DriveMedium, (JointDrive{2000, 600, inf}));
  EXPECT_EQ(p->DriveHigh, (JointDrive{12000, 1000, inf}));
  EXPECT_EQ(p->DriveOnController, (JointDrive{15000, 2000, inf}));
  EXPECT_EQ(p->DriveOnRagdoll, (JointDrive{20000, 600, inf}));
  // Without a body nothing of the frame may fail.
  engine.run(0.1);
  // With no body found, a jump, a knock-down and a get-up all have to return quietly, and the
  // player must not be left limp.
  p->jumper();
  p->KnockDown();
  p->PlayerGetUp();
  engine.run(0.2);
  EXPECT_FALSE(p->ragdollMode);
}

TEST_F(PlayerLevel, CreationFindsTheBodyDrivesEveryLimbAndRegisters) {
  load("[0, 0, 0]", R"({"name": "Registry", "components": [{"type": "GameController"}]})");
  // Later tests index limbs 0 to 14 without checking, so at least 15 have to exist.
  ASSERT_GE(player_->ragdollParts.size(), 15u);
  EXPECT_EQ(player_->physicsBody->object().name(), "Hips");
  EXPECT_EQ(player_->physicsJoint->getComponent<RigidBody>(), root_);
  EXPECT_TRUE(limbsHave(*player_, 0, player_->ragdollParts.size() - 1, player_->DriveOnRagdoll));
  EXPECT_EQ(player_->physicsJoint->slerpDrive.positionSpring, 15000) << "the root keeps the scene's drive";
  // The registry's reference to the player is checked only after a frame has run.
  frame();
  EXPECT_EQ(GameController::instance->ref_PlayerController.get(), player_);
  // The prefab's own pieces: a hand named as the game expects, the twin skeleton.
  EXPECT_NE(find("Player/Ragdoll/Hips/Spine/Chest/UpperArmR/LowerArmR/HandR"), nullptr);
  EXPECT_NE(find("Player/Animated/Hips/Spine/Chest/UpperArmR/LowerArmR/HandR"), nullptr);
}

TEST_F(PlayerLevel, StandsStillForTenSeconds) {
  load();
  const float standingHeight = rootPosition().y;
  // The reference drives are taken after one frame, so anything the first frame sets does not
  // count as a change.
  frame();
  Drives last = drives(*player_);
  // 500 frames of 0.02 s make the ten seconds. The checks are fatal, so the first bad frame ends
  // the test instead of repeating its message hundreds of times.
  for (int i = 0; i < 500; ++i) {
    frame();
    SCOPED_TRACE(i);
    ASSERT_EQ(drives(*player_), last) << "a drive changed";
    ASSERT_FALSE(player_->inAir);
    ASSERT_LT(tiltDegrees(), 15);
    ASSERT_NEAR(rootPosition().y, standingHeight, 0.08);
    Vec3 v = root_->velocity();
    // Compared with exactly 0: even a slow sideways drift while standing is a failure.
    ASSERT_EQ(v.x, 0);
    ASSERT_EQ(v.z, 0);
  }
}

struct Walk {
  const char* what;
  float h, v;
  float speed;
  Vec3 direction;  // expected world direction, the camera looking along +Z
};

TEST_F(PlayerLevel, WalksAtTheSpeedOfEachStickDirection) {
  // Both axes at 0.707 give the diagonal stick a length of 1, like the other two rows. The
  // expected speeds come to 6, 4 and about 3.53.
  const float d = std::sqrt(0.5f);
  const Walk walks[] = {
      {"forward", 0, 1, 6, {0, 0, 1}},
      {"back", 0, -1, 6 / 1.5f, {0, 0, -1}},
      {"diagonal", d, d, 6 / 1.7f, {d, 0, d}},
  };
  for (const Walk& w : walks) {
    SCOPED_TRACE(w.what);
    load();
    stick(w.h, w.v);
    // One second to get up to speed, so the measurement leaves out the start.
    run(1.0);
    const Vec3 from = rootPosition();
    // 50 frames of 0.02 s are the 1.0 s passed to horizontalSpeed below; the two have to change
    // together.
    for (int i = 0; i < 50; ++i) {
      frame();
      ASSERT_FALSE(player_->inAir || player_->ragdollMode) << "frame " << i;
      ASSERT_LT(tiltDegrees(), 15) << "frame " << i;
    }
    const Vec3 to = rootPosition();
    EXPECT_NEAR(horizontalSpeed(from, to, 1.0), w.speed, 0.1f * w.speed);
    Vec3 moved = (to - from);
    moved.y = 0;
    // A cosine above 0.97 allows about 14 degrees off the expected direction.
    EXPECT_GT(dot(moved.normalized(), w.direction), 0.97f);
    EXPECT_FLOAT_EQ(player_->moveSpeed, w.speed);
    // Lets go of the stick so the next case does not load with it still pushed.
    stick(0, 0);
  }
}

TEST_F(PlayerLevel, BlendValuesStepTowardsTheStickAndSnapBackOnRelease) {
  load();
  Animator* animator = player_->animatorPlayer.get();
  ASSERT_NE(animator, nullptr);
  stick(0, 1);
  // Each frame moves a blend by 0.05, so four frames give 0.2. Two frames the other way then leave
  // 0.1, and the sideways blend reaches -0.1 from 0.
  for (int i = 0; i < 4; ++i) frame();
  EXPECT_NEAR(animator->getFloat("BlendVertical"), 0.2f, 1e-5);
  EXPECT_EQ(player_->InputDirection, (Vec2{0, 1}));
  stick(-1, -1);
  for (int i = 0; i < 2; ++i) frame();
  EXPECT_NEAR(animator->getFloat("BlendVertical"), 0.1f, 1e-5);
  EXPECT_NEAR(animator->getFloat("BlendHorizontal"), -0.1f, 1e-5);
  EXPECT_EQ(player_->InputDirection, (Vec2{-1, -1}));
  // Release does not step back: a single frame takes both blends to exactly 0.
  stick(0, 0);
  frame();
  EXPECT_EQ(animator->getFloat("BlendVertical"), 0);
  EXPECT_EQ(animator->getFloat("BlendHorizontal"), 0);
  EXPECT_EQ(player_->InputDirection, (Vec2{0, 0}));
  EXPECT_FLOAT_EQ(player_->moveSpeed, 6 / 1.7f) << "no input walks at the side speed";
  // Held long enough, a blend passes 1 by at most one step and stays there.
  stick(1, 0);
  run(1.5);
  // 1.5 s is 75 frames, far more than the 20 steps needed. Twenty float additions of 0.05 may end
  // just below 1, so one more step can carry the blend to just under 1.05.
  EXPECT_GE(animator->getFloat("BlendHorizontal"), 1);
  EXPECT_LT(animator->getFloat("BlendHorizontal"), 1.05f);
}

TEST_F(PlayerLevel, TurnsToTheCameraAndWalksWhereItLooks) {
  load();
  // A yaw of 90 degrees turns the view from +Z to +X, which is Vec3::right().
  find("Camera")->transform().setRotation(Quat::euler(0, 90, 0));
  stick(0, 1);
  // The body needs time to turn, so facing and path are measured only after 1.5 s.
  run(1.5);
  Vec3 facing = root_->rotation() * Vec3::forward();
  facing.y = 0;
  EXPECT_LT(angleBetween(facing, Vec3::right()), 15);
  const Vec3 from = rootPosition();
  run(0.5);
  Vec3 moved = rootPosition() - from;
  moved.y = 0;
  EXPECT_GT(dot(moved.normalized(), Vec3::right()), 0.97f);
}

// Ground movement follows the scene's current main camera, whether or not `mainCamera`
// names it: here the one named is switched off and another, looking along +X, is main.
TEST_F(PlayerLevel, WalksRelativeToTheCurrentMainCameraEvenWithoutMainCameraSet) {
  for (bool unset : {true, false}) {
    SCOPED_TRACE(unset ? "mainCamera unset" : "mainCamera names a camera switched off");
    load("[0, 0, 0]", R"({"name": "SideCamera", "tag": "MainCamera", "position": [-6, 2, 0],
                         "rotation": {"euler": [8, 90, 0]}, "components": [{"type": "Camera"}]})");
    Camera* named = find("Camera")->getComponent<Camera>();
    // The two cases switch the camera off in different ways: the whole object when the player has
    // no reference, only the component when the player still names it.
    if (unset) {
      player_->mainCamera = nullptr;
      named->object().setActive(false);
    } else {
      named->setEnabled(false);
    }
    // Guards the premise: if the named camera were still main, the walk below would prove nothing
    // about which one is followed.
    ASSERT_EQ(Camera::main(), find("SideCamera")->getComponent<Camera>());
    stick(0, 1);
    run(0.5);
    const Vec3 from = rootPosition();
    run(0.5);
    Vec3 moved = rootPosition() - from;
    moved.y = 0;
    // Half a second at speed 6 is 3 units. Without real movement the direction check below would
    // have no meaning.
    EXPECT_GT(moved.length(), 2.0f) << "it walks";
    EXPECT_GT(dot(moved.normalized(), Vec3::right()), 0.97f);
    stick(0, 0);
  }
}

// In the air the stick pushes the body with a force of moveSpeed x 50 along its own facing:
// with nothing else pushing sideways, the whole body's horizontal momentum grows by it.
TEST_F(PlayerLevel, AirMovementPushesTheWholeBodyWithMoveSpeedTimesFifty) {
  struct Push {
    const char* what;
    float h, v;
    Vec3 along;
  };
  for (const Push& p : {Push{"forward", 0, 1, Vec3::forward()}, Push{"right", 1, 0, Vec3::right()}}) {
    SCOPED_TRACE(p.what);
    load("[0, 20, 0]");
    frame();
    ASSERT_TRUE(player_->inAir);
    // The push acts on the root, but the joints pass part of it to the limbs. Forces between the
    // parts cancel in the sum, so only the total grows by the outside push. Height is dropped
    // because gravity changes it.
    auto momentum = [&] {
      Vec3 sum = root_->velocity() * root_->mass;
      for (const auto& joint : player_->ragdollParts) {
        RigidBody* b = joint->getComponent<RigidBody>();
        sum = sum + b->velocity() * b->mass;
      }
      sum.y = 0;
      return sum;
    };
    stick(p.h, p.v);
    frame();  // the first push, acting over the next physics step
    const Vec3 before = momentum();
    float impulse = 0;
    for (int i = 0; i < 10; ++i) {
      // Added before the frame, because the push set in one frame acts in the physics step of the
      // next. Forward gives 6 x 50 x 0.02 = 6 per frame and 60 over the ten; sideways gives about
      // 35.3.
      impulse += player_->moveSpeed * 50 * static_cast<float>(kFrame);
      frame();
      ASSERT_TRUE(player_->inAir);
    }
    EXPECT_FLOAT_EQ(player_->moveSpeed, p.v > 0 ? 6 : 6 / 1.7f);
    const Vec3 gained = momentum() - before;
    EXPECT_NEAR(gained.length(), impulse, 0.03f * impulse);
    EXPECT_GT(dot(gained.normalized(), p.along), 0.99f);
    stick(0, 0);
  }
}

// A 3 m high block whose edge is 1.5 m in front of the player.
constexpr const char* kLedge = R"({"name": "Ledge", "layer": "World", "position": [0, 1.5, -3],
   "components": [{"type": "BoxCollider", "fields": {"size": [6, 3, 9]}}]})";

TEST_F(PlayerLevel, WalkingOffALedgeRelaxesTheLegsAndLandingStiffensThem) {
  // The block's centre is at height 1.5 and it is 3 high, so its top is at 3, where the player
  // starts. In depth it is 9 long around -3, which puts the edge at 1.5.
  load("[0, 3, 0]", kLedge);
  frame();
  ASSERT_FALSE(player_->inAir);
  stick(0, 1);
  int takeOff = -1, landing = -1;
  for (int i = 0; i < 200 && landing < 0; ++i) {
    const bool wasInAir = player_->inAir;
    frame();
    if (!wasInAir && player_->inAir) {
      // A second take-off before landing would mean the ground test flickers at the edge.
      ASSERT_LT(takeOff, 0) << "one take-off";
      takeOff = i;
      // Repeats the controller's ground test from the root's current position. With
      // ignoreGroundCheckOn at 0 the inverted mask includes all layers.
      const bool ground = Physics::raycast(rootPosition(), Vec3::down(), player_->HeightCheck,
                                           ~static_cast<uint32_t>(player_->ignoreGroundCheckOn));
      EXPECT_FALSE(ground) << "the first frame without ground";
      EXPECT_EQ(player_->physicsJoint->slerpDrive, player_->DriveLow);
      // Limbs 1 to 6 are the legs. They go slack while limb 0 and limbs 7 to 14 keep their normal
      // drive.
      EXPECT_TRUE(limbsHave(*player_, 1, 6, player_->DriveOff));
      EXPECT_TRUE(limbsHave(*player_, 0, 0, player_->DriveOnRagdoll));
      EXPECT_TRUE(limbsHave(*player_, 7, 14, player_->DriveOnRagdoll));
    }
    if (wasInAir && !player_->inAir) landing = i;
  }
  ASSERT_GE(takeOff, 0);
  ASSERT_GT(landing, takeOff);
  EXPECT_FALSE(player_->ragdollMode) << "a 3 m drop is not a fall";
  EXPECT_EQ(player_->physicsJoint->slerpDrive, player_->DriveOnController);
  EXPECT_TRUE(limbsHave(*player_, 0, 14, player_->DriveOnRagdoll));
}

TEST_F(PlayerLevel, ADropGoesLimpThenGetsUpInSixFramesAndStands) {
  load("[0, 10, 0]", R"({"name": "Registry", "components": [{"type": "GameController"}]})");
  // Falling: limp in the frame the fall passes 10 units/s.
  int limp = -1;
  float lastVy = 0;
  for (int i = 0; i < 200 && limp < 0; ++i) {
    // Read before the frame, so lastVy and the velocity after the loop lie on either side of the
    // -10 limit.
    lastVy = root_->velocity().y;
    frame();
    if (player_->ragdollMode) limp = i;
  }
  ASSERT_GE(limp, 0);
  EXPECT_GE(lastVy, -10) << "not limp before";
  EXPECT_LT(root_->velocity().y, -10);
  // cooledDown is false from the moment of going limp until the get-up routine begins, which the
  // next loop uses to find the start.
  EXPECT_FALSE(player_->cooledDown);
  EXPECT_EQ(player_->physicsJoint->slerpDrive, player_->DriveOff);
  EXPECT_TRUE(limbsHave(*player_, 0, 14, player_->DriveOff));

  // The first balance contact starts the get-up routine.
  int start = -1;
  for (int i = 0; i < 200 && start < 0; ++i) {
    frame();
    if (player_->cooledDown) start = i;
  }
  ASSERT_GE(start, 0);
  // The routine stiffens the body in order: limbs 0 to 6 to medium and then high, the root to low,
  // then root and all limbs to medium, and at last to high.
  const JointDrive off = player_->DriveOff, medium = player_->DriveMedium, high = player_->DriveHigh;
  frame();  // step 2
  EXPECT_TRUE(limbsHave(*player_, 0, 6, medium));
  EXPECT_TRUE(limbsHave(*player_, 7, 14, off));
  // Must be ignored. A second routine would run a step behind the first and could put its medium
  // drives over the high ones expected next.
  player_->PlayerGetUp();  // a second contact in the same limp phase
  frame();  // step 3
  EXPECT_TRUE(limbsHave(*player_, 0, 6, high));
  EXPECT_TRUE(limbsHave(*player_, 7, 14, off));
  EXPECT_EQ(player_->physicsJoint->slerpDrive, off);
  frame();  // step 4
  EXPECT_EQ(player_->physicsJoint->slerpDrive, player_->DriveLow);
  frame();  // step 5
  EXPECT_EQ(player_->physicsJoint->slerpDrive, medium);
  EXPECT_TRUE(limbsHave(*player_, 0, 14, medium));
  frame();  // step 6
  EXPECT_EQ(player_->physicsJoint->slerpDrive, high);
  EXPECT_TRUE(limbsHave(*player_, 0, 14, high));
  EXPECT_TRUE(player_->ragdollMode);
  frame();  // step 7: six frames after the contact
  EXPECT_FALSE(player_->ragdollMode);
  EXPECT_TRUE(limbsHave(*player_, 0, 14, player_->DriveOnRagdoll)) << "one routine only";
  // Landing does nothing while the player is limp, so the routine ends with inAir still true. The
  // next frame's ground test then lands the player and gives the root its normal drive.
  EXPECT_EQ(player_->physicsJoint->slerpDrive, high) << "until the first grounded frame";
  EXPECT_TRUE(player_->inAir);
  frame();
  EXPECT_FALSE(player_->inAir);
  EXPECT_EQ(player_->physicsJoint->slerpDrive, player_->DriveOnController);

  run(3.0);
  EXPECT_FALSE(player_->ragdollMode);
  EXPECT_FALSE(player_->inAir);
  EXPECT_LT(tiltDegrees(), 15);
  // Standing, the root is about 0.95 above the floor, so 0.8 rules out a body that is still lying
  // down.
  EXPECT_GT(rootPosition().y, 0.8f) << "standing again";
}

TEST_F(PlayerLevel, JumpsFromTheGroundOncePerPressOfTheAxis) {
  load();
  run(0.2);
  const float standing = rootPosition().y;
  game_.input().setAxis("Jump", 1);
  float top = standing;
  int starts = 0;
  bool wasJumping = false;
  for (int i = 0; i < 150; ++i) {
    frame();
    // Counts changes from not jumping to jumping, so the axis held for 3 s must give a single
    // start even though the player lands in that time.
    if (player_->jumping && !wasJumping) ++starts;
    wasJumping = player_->jumping;
    top = std::max(top, rootPosition().y);
  }
  EXPECT_EQ(starts, 1) << "the axis held down starts one jump";
  EXPECT_GT(top, standing + 0.3f);
  EXPECT_FALSE(player_->inAir) << "landed";
  EXPECT_FALSE(player_->ragdollMode);
  EXPECT_EQ(player_->physicsJoint->slerpDrive, player_->DriveOnController);
  EXPECT_FLOAT_EQ(player_->timer, 0);

  game_.input().setAxis("Jump", 0);
  run(0.5);  // the engine axis eases back to 0
  game_.input().setAxis("Jump", 1);
  frame();
  frame();
  EXPECT_TRUE(player_->jumping) << "released and pressed again";
}

TEST_F(PlayerLevel, TheJumpImpulseHoldsTheUpwardSpeedForAFifthOfASecond) {
  load();
  run(0.2);
  player_->jumper();
  EXPECT_TRUE(player_->jumping);
  EXPECT_EQ(player_->physicsJoint->slerpDrive, player_->DriveLow);
  int steps = 0;
  // The cap of 50 ends the loop if the jump does not finish; the step count then fails instead of
  // the test hanging.
  while (player_->jumping && steps < 50) {
    frame();
    ++steps;
  }
  // Ten physics steps of 0.02 s pass 0.2 s at the eleventh.
  EXPECT_EQ(steps, 11);
  EXPECT_TRUE(player_->inAir);
  EXPECT_FALSE(player_->isJumping);
}

// Two holds high in the air: one fixed (kinematic), one loose.
constexpr const char* kHolds = R"({"name": "FixedHold", "tag": "CanBeGrabbed", "position": [3, 8, 0],
   "components": [{"type": "RigidBody", "fields": {"isKinematic": true}}, {"type": "BoxCollider"}]},
  {"name": "LooseHold", "tag": "CanBeGrabbed", "position": [-3, 8, 0],
   "components": [{"type": "RigidBody", "fields": {"useGravity": false}}, {"type": "BoxCollider"}]})";

TEST_F(PlayerLevel, AJumpInTheAirNeedsAHandOnAFixedHold) {
  load("[0, 6, 0]", kHolds);
  frame();
  ASSERT_TRUE(player_->inAir);
  HandController* right = player_->HandControllerRight.get();
  ASSERT_NE(right, nullptr);
  EXPECT_EQ(right->object().name(), "HandR");
  EXPECT_FALSE(right->isLeft);
  EXPECT_TRUE(player_->HandControllerLeft->isLeft);

  // Both ways of asking for a jump, the direct call and the axis, are tried before the check.
  player_->jumper();
  game_.input().setAxis("Jump", 1);
  frame();
  EXPECT_FALSE(player_->jumping) << "nothing held";

  // The hand's grab is set directly, with no joint made, so only the kind of body held decides.
  right->GrabbedObject = find("LooseHold")->getComponent<RigidBody>();
  game_.input().setAxis("Jump", 0);
  // Half a second lets the axis ease back to 0, so the next press counts as a new one.
  run(0.5);
  player_->jumper();
  game_.input().setAxis("Jump", 1);
  frame();
  EXPECT_FALSE(player_->jumping) << "a loose object is no hold";

  // A fixed hold: the jump starts and pushes along the camera's facing while in the air.
  player_->HandControllerLeft->GrabbedObject = find("FixedHold")->getComponent<RigidBody>();
  const Vec3 before = root_->velocity();
  // One fixed hold is enough: the right hand still has the loose object while the left has the
  // fixed one.
  player_->jumper();
  EXPECT_TRUE(player_->jumping);
  EXPECT_EQ(player_->physicsJoint->slerpDrive, player_->DriveLow);
  // The root is set rising at every step; the falling limbs it pulls hold it back at first.
  run(0.1);
  EXPECT_GT(root_->velocity().y, 0);
  // The camera looks along +Z, so its push shows up in z.
  EXPECT_GT(root_->velocity().z, before.z + 0.5f) << "the push along the camera";
}

struct GroundCase {
  const char* what;
  bool grounded, inAir, ragdollMode;
  float vy;
  // The change one call of PlayerGrounded should make; Nothing means flags and drives all stay as
  // they were.
  enum Result { Nothing, Landing, TakeOff, Falling } result;
};

TEST_F(PlayerLevel, GroundedTestRules) {
  // The limit of -10 is strict on both sides. From the ground, -9.9 is a take-off and exactly -10
  // is nothing; in the air, -10 is nothing and -10.5 is a fall. Going limp also needs inAir to be
  // set already, so leaving the ground at -15 changes nothing in that call.
  const GroundCase cases[] = {
      {"landing", true, true, false, -3, GroundCase::Landing},
      {"landing while limp", true, true, true, -3, GroundCase::Nothing},
      {"standing", true, false, false, 0, GroundCase::Nothing},
      {"take-off", false, false, false, -9.9f, GroundCase::TakeOff},
      {"take-off rising", false, false, false, 5, GroundCase::TakeOff},
      {"take-off at exactly -10", false, false, false, -10, GroundCase::Nothing},
      {"leaving the ground already falling", false, false, false, -15, GroundCase::Nothing},
      {"limp and off the ground", false, false, true, 0, GroundCase::Nothing},
      {"falling", false, true, false, -10.5f, GroundCase::Falling},
      {"falling at exactly -10", false, true, false, -10, GroundCase::Nothing},
      {"airborne", false, true, false, -4, GroundCase::Nothing},
      {"falling while limp", false, true, true, -20, GroundCase::Nothing},
  };
  load();
  frame();
  // Matches none of the presets, so a drive that still equals it was not written.
  const JointDrive marker{1234, 56, 78};
  for (const GroundCase& c : cases) {
    SCOPED_TRACE(c.what);
    // One level serves all the cases, so each sets every flag, drive and velocity it depends on.
    player_->inAir = c.inAir;
    player_->ragdollMode = c.ragdollMode;
    player_->cooledDown = true;
    // The floor is 0.95 below the root: a 1 cm ray misses it.
    player_->HeightCheck = c.grounded ? 1.1f : 0.01f;
    player_->physicsJoint->slerpDrive = marker;
    for (auto& j : player_->ragdollParts) j->slerpDrive = marker;
    root_->setVelocity({0, c.vy, 0});

    // Called directly rather than through a frame, so no physics step alters the velocity between
    // setting it and testing it.
    player_->PlayerGrounded();

    switch (c.result) {
      case GroundCase::Nothing:
        // For landing while limp this means inAir stays true even though the ground is found.
        EXPECT_EQ(player_->inAir, c.inAir);
        EXPECT_EQ(player_->ragdollMode, c.ragdollMode);
        EXPECT_TRUE(player_->cooledDown);
        EXPECT_EQ(player_->physicsJoint->slerpDrive, marker);
        EXPECT_TRUE(limbsHave(*player_, 0, 14, marker));
        break;
      case GroundCase::Landing:
        EXPECT_FALSE(player_->inAir);
        EXPECT_EQ(player_->physicsJoint->slerpDrive, player_->DriveOnController);
        // Landing writes only the root and limbs 1 to 6; the others keep the marker.
        EXPECT_TRUE(limbsHave(*player_, 1, 6, player_->DriveOnRagdoll));
        EXPECT_TRUE(limbsHave(*player_, 0, 0, marker));
        EXPECT_TRUE(limbsHave(*player_, 7, 14, marker));
        break;
      case GroundCase::TakeOff:
        EXPECT_TRUE(player_->inAir);
        EXPECT_FALSE(player_->ragdollMode);
        EXPECT_EQ(player_->physicsJoint->slerpDrive, player_->DriveLow);
        EXPECT_TRUE(limbsHave(*player_, 1, 6, player_->DriveOff));
        EXPECT_TRUE(limbsHave(*player_, 0, 0, marker));
        EXPECT_TRUE(limbsHave(*player_, 7, 14, marker));
        break;
      case GroundCase::Falling:
        EXPECT_TRUE(player_->ragdollMode);
        EXPECT_TRUE(player_->inAir);
        EXPECT_FALSE(player_->cooledDown);
        EXPECT_EQ(player_->physicsJoint->slerpDrive, player_->DriveOff);
        // Falling relaxes every limb, unlike a take-off, which touches only 1 to 6.
        EXPECT_TRUE(limbsHave(*player_, 0, 14, player_->DriveOff));
        break;
    }
  }
}

TEST_F(PlayerLevel, TutorialReportsEachStepOnce) {
  load("[0, 0, 0]", R"({"name": "Registry", "components": [
      {"type": "GameController", "fields": {"ref_TutorialHandler": {"ref": "tutorial"}}},
      {"type": "ProbeTutorial", "id": "tutorial"}]})");
  auto* tutorial = game_.engine().findFirst<ProbeTutorial>();
  ASSERT_NE(tutorial, nullptr);
  player_->isTutorial = true;
  // The camera looks along -X: no turn before the first movement is reported.
  find("Camera")->transform().setRotation(Quat::euler(0, -90, 0));
  // Remembered to show that the camera does not turn the body until the first movement has been
  // reported.
  const Quat target = player_->physicsJoint->targetRotation;
  run(0.2);
  EXPECT_EQ(player_->physicsJoint->targetRotation, target);
  EXPECT_TRUE(tutorial->reports.empty());

  stick(0, 0.1f);  // not past the tutorial's threshold
  frame();
  EXPECT_FALSE(player_->isMovementStart);
  // 0.5 is past the threshold that 0.1 did not reach, and a sideways push counts as movement too.
  stick(0.5f, 0);
  frame();
  EXPECT_TRUE(player_->isMovementStart);
  EXPECT_EQ(tutorial->reports, std::vector<float>{2.0f});
  frame();
  // The turn begins in the frame after the movement report, and turning alone does not complete
  // the rotate step.
  EXPECT_NE(player_->physicsJoint->targetRotation, target) << "turns once movement has started";
  EXPECT_FALSE(player_->isRotateStart) << "looking along -X";

  // The rotate step is reported once the camera has come round to a yaw of 10 degrees.
  find("Camera")->transform().setRotation(Quat::euler(0, 10, 0));
  frame();
  frame();
  EXPECT_TRUE(player_->isRotateStart);
  EXPECT_EQ(tutorial->reports, (std::vector<float>{2.0f, 1.5f}));

  stick(0, 0);
  player_->jumper();
  // The second call must not report again, so the list grows by one entry, not two.
  player_->jumper();
  EXPECT_TRUE(player_->isJump);
  EXPECT_EQ(tutorial->reports, (std::vector<float>{2.0f, 1.5f, 1.5f})) << "the jump button works once";
}

TEST_F(PlayerLevel, HomeAndRetryLoadTheFirstTwoScenes) {
  // The buttons go by position in this list: home loads the first scene and retry the second. The
  // names are this test's own.
  game_.engine().scenes().setBuildList({"Splash", "Menu"});  // the level goes third
  load();
  game_.scenes().addText("Splash", R"({"objects": []})");
  game_.scenes().addText("Menu", R"({"objects": []})");
  player_->retrybutton();
  // The new scene is checked after a frame has run, not straight after the button call.
  frame();
  EXPECT_EQ(game_.engine().scenes().activeSceneName(), "Menu");
  // Retry has replaced the level, so it is loaded again to get a player for the home button.
  load();
  player_->homebutton();
  frame();
  EXPECT_EQ(game_.engine().scenes().activeSceneName(), "Splash");
}

}  // namespace
}  // namespace rr
