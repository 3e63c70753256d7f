/*
 * Takes the second player type through walking, looking, reaching, jumping and climbing, and
 * checks the body, the animator and the player's fields along the way. Input is set on named axes
 * or as pointer movement and shows after a frame, so the order of set, frame and check matters
 * throughout. Some tests call a player method directly after that frame, to see its effect before
 * another physics step changes it. The first test does without the level and runs a bare player in
 * its own engine.
 */
#include "player/player_controller_new_mode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "animation/animator.h"
#include "core/engine.h"
#include "core/time.h"
#include "physics/contact.h"
#include "mode2_test_support.h"
#include "physics/configurable_joint.h"
#include "player/hand_controller_new_mode.h"

namespace rr {
namespace {

using testing::Mode2Level;

TEST(PlayerControllerNewModeDefaults, AsConstructedAndSafeWithoutABody) {
  Engine engine;
  auto* p = Object::create("Player")->addComponent<PlayerControllerNewMode>();
  EXPECT_EQ(p->reachLeft, "Fire1");
  EXPECT_EQ(p->reachRight, "Fire2");
  EXPECT_EQ(p->jump, "Jump");
  EXPECT_FLOAT_EQ(p->mouseYaxis, 0.5f);
  EXPECT_FLOAT_EQ(p->cachedMoveSpeed, 6);
  EXPECT_EQ(p->DriveOnRagdoll, (JointDrive{20000, 600, std::numeric_limits<float>::infinity()}));
  // Without a body nothing of the frame may fail, and getting up still takes its time.
  engine.run(0.1);
  p->PlayerJumping();
  p->KnockDown();
  p->PlayerGetUp();
  // Getting up takes 4.5 s: after 4.4 s the flag must still be on, and 0.2 s more passes the end
  // with room for a frame either way.
  engine.run(4.4);
  EXPECT_TRUE(p->ragdollMode);
  engine.run(0.2);
  EXPECT_FALSE(p->ragdollMode);
}

TEST_F(Mode2Level, TheSwappedPrefabBuildsTheModeTwoBody) {
  load();
  // Other tests of this body reach limbs up to index 14, so at least 15 must exist.
  ASSERT_GE(player_->ragdollParts.size(), 15u);
  EXPECT_EQ(player_->physicsBody->object().name(), "Hips");
  EXPECT_TRUE(PlayerControllerNewMode::instance.is(player_));
  for (const auto& limb : player_->ragdollParts) EXPECT_EQ(limb->slerpDrive, player_->DriveOnRagdoll);
  ASSERT_NE(player_->HandControllerLeft.get(), nullptr);
  ASSERT_NE(player_->HandControllerRight.get(), nullptr);
  EXPECT_TRUE(player_->HandControllerLeft->isLeft);
  EXPECT_EQ(player_->HandControllerRight->object().name(), "HandR");
  EXPECT_TRUE(player_->HandControllerLeft->Player_Controller.is(player_));
  run(3.0);
  EXPECT_FALSE(player_->inAir || player_->ragdollMode);
  EXPECT_LT(tiltDegrees(), 15) << "stands";
}

struct Ease {
  const char* what;
  float h, v;
  Vec3 before;
};

TEST_F(Mode2Level, GroundMovementClosesEightyPercentOfTheGapAlongTheBodysFacing) {
  load();
  run(0.5);
  const Ease cases[] = {
      {"forward from still", 0, 1, {0, 0, 0}},
      {"forward while sliding sideways and falling", 0, 1, {2, -1, 0.5f}},
      {"right", 1, 0, {0, 0.3f, 0}},
      {"stick centred", 0, 0, {3, -2, -4}},
  };
  for (const Ease& c : cases) {
    SCOPED_TRACE(c.what);
    stick(c.h, c.v);
    frame();  // the stick reaches the input
    // Set after the frame, so that the frame's own physics and movement do not alter the starting
    // velocity before the direct call.
    root_->setVelocity(c.before);
    player_->PlayerMovement();
    const Vec3 wanted = (root_->rotation() * Vec3{c.h, 0, c.v});
    // The stick is turned by the whole body rotation and then flattened without normalising, so a
    // tilted body may get a slightly shorter direction.
    Vec3 direction = wanted;
    direction.y = 0;
    EXPECT_NEAR(player_->Direction.x, direction.x, 1e-5f);
    EXPECT_NEAR(player_->Direction.y, 0, 1e-6f);
    EXPECT_NEAR(player_->Direction.z, direction.z, 1e-5f);
    const Vec3 goal{direction.x * player_->moveSpeed, c.before.y, direction.z * player_->moveSpeed};
    // With the stick centred the goal has no horizontal speed: from (3, -2, -4) a fifth of the gap
    // remains, giving (0.6, -2, -0.8).
    const Vec3 expected = c.before + (goal - c.before) * 0.8f;
    const Vec3 v = root_->velocity();
    EXPECT_NEAR(v.x, expected.x, 1e-4f);
    EXPECT_NEAR(v.y, c.before.y, 1e-5f) << "the vertical speed is left alone";
    EXPECT_NEAR(v.z, expected.z, 1e-4f);
  }
}

TEST_F(Mode2Level, WalksAlongItsOwnFacingWhileTurningTowardsTheCamera) {
  load();
  run(0.5);
  // The camera looks along +X; the body still faces +Z.
  find("Camera")->transform().setRotation(Quat::euler(0, 90, 0));
  stick(0, 1);
  // Covers the first 0.2 s, while the body is still turning; 0.97 allows about 14 degrees between
  // velocity and facing.
  for (int i = 0; i < 10; ++i) {
    frame();
    SCOPED_TRACE(i);
    Vec3 v = root_->velocity();
    v.y = 0;
    // Along the body, not the camera: a mode-1 body would already head along +X.
    EXPECT_GT(dot(v.normalized(), facing()), 0.97f);
  }
  EXPECT_GT(dot(facing(), Vec3::forward()), 0.5f) << "still turning";
  run(1.5);
  EXPECT_LT(angleBetween(facing(), Vec3::right()), 15) << "turned to the camera";
  const Vec3 from = rootPosition();
  run(0.5);
  Vec3 moved = rootPosition() - from;
  moved.y = 0;
  EXPECT_GT(dot(moved.normalized(), Vec3::right()), 0.97f);
  // Speed is distance over half a second: with a cachedMoveSpeed of 6 the body covers about 3
  // units, and 10 percent either way passes.
  EXPECT_NEAR(moved.length() / 0.5f, player_->cachedMoveSpeed, 0.1f * player_->cachedMoveSpeed)
      << "full speed straight forward";
  EXPECT_FALSE(player_->inAir || player_->ragdollMode);
}

TEST_F(Mode2Level, ADirectJumpImpulseStepActsOnlyOnAJumpInProgress) {
  load();
  run(0.5);
  // Nothing in progress: the call changes nothing.
  const Vec3 velocity = root_->velocity();
  const JointDrive rootDrive = player_->physicsJoint->slerpDrive;
  player_->PlayerJumping();
  EXPECT_EQ(root_->velocity(), velocity);
  EXPECT_EQ(player_->physicsJoint->slerpDrive, rootDrive);
  EXPECT_FALSE(player_->jumping || player_->isJumping || player_->inAir);
  EXPECT_EQ(player_->timer, 0);

  // A jump from the engine axis: each direct call is one extra impulse step, so the 0.2 s
  // of upward speed ends one step early.
  game_.input().setAxis("Jump", 1);
  frame();
  ASSERT_TRUE(player_->jumping);
  EXPECT_EQ(player_->physicsJoint->slerpDrive, player_->DriveLow);
  player_->PlayerJumping();
  EXPECT_TRUE(player_->isJumping);
  // One step on the timer means that the frame which took the request had not counted one yet; the
  // impulse steps begin after it.
  EXPECT_FLOAT_EQ(player_->timer, Time::fixedDeltaTime());
  EXPECT_NEAR(root_->velocity().y, (root_->rotation() * Vec3::up()).y * player_->jumpForce, 1e-4f);
  int steps = 0;
  while (player_->jumping && steps < 50) {
    frame();
    ++steps;
  }
  EXPECT_EQ(steps, 10) << "eleven impulse steps in all, one of them the direct call";
  EXPECT_TRUE(player_->inAir);
}

TEST_F(Mode2Level, OnlyTheAxisNamedByJumpStartsAJump) {
  load();
  run(0.5);
  player_->jump = "Leap";
  game_.input().setAxis("Jump", 1);
  run(0.2);
  EXPECT_FALSE(player_->jumping || player_->isJumping);
  game_.input().setAxis("Leap", 1);
  frame();
  EXPECT_TRUE(player_->jumping);
}

struct Drag {
  float r;        // raw "Mouse Y" in this frame
  float expected;  // look height after it
};

TEST_F(Mode2Level, PointerDragStepsTheLookHeightByAFourteenthClampedToOne) {
  load();
  run(0.2);
  Animator* anim = player_->animatorPlayer.get();
  ASSERT_NE(anim, nullptr);
  ASSERT_FLOAT_EQ(player_->mouseYaxis, 0.5f);
  // Each expected value builds on the one before: 1.4 / 14 adds 0.1, and 4.2 adds 0.3 to reach 1.
  // What is clamped off is not remembered, so after the 0.7 that has no effect, -7 brings 1
  // straight down to 0.5.
  const Drag drags[] = {
      {1.4f, 0.6f}, {1.4f, 0.7f}, {0, 0.7f},   {0, 0.7f},     {4.2f, 1.0f}, {0.7f, 1.0f},
      {-7, 0.5f},   {-14, -0.5f}, {-14, -1.0f}, {-0.7f, -1.0f}, {0, -1.0f},   {2.8f, -0.8f},
  };
  int i = 0;
  for (const Drag& d : drags) {
    SCOPED_TRACE(i++);
    // Rows with 0 send nothing, which shows that a drag counts for one frame and does not carry on
    // into the next.
    if (d.r != 0) game_.input().movePointer("Mouse Y", d.r);
    frame();
    EXPECT_NEAR(player_->mouseYaxis, d.expected, 1e-5f);
    EXPECT_FLOAT_EQ(anim->getFloat("BlendLook"), player_->mouseYaxis);
  }
  // Limp or without controls, a drag leaves it alone.
  player_->useControls = false;
  // If this drag counted, it would add 0.5 and give -0.3.
  game_.input().movePointer("Mouse Y", 7);
  frame();
  EXPECT_NEAR(player_->mouseYaxis, -0.8f, 1e-5f);
}

TEST_F(Mode2Level, ArmsAreHeldByFireOneAndFireTwoNotByTheButtons) {
  load();
  run(0.2);
  Animator* anim = player_->animatorPlayer.get();
  ASSERT_NE(anim, nullptr);
  // The buttons only flip their flags.
  player_->LeftButtonPressed();
  player_->rightButtonPressed();
  frame();
  EXPECT_TRUE(player_->leftbuttonpressed && player_->rightbuttonpressed);
  // Layer 3 belongs to the left arm and layer 2 to the right, as the axis checks below show.
  EXPECT_EQ(anim->getLayerWeight(3), 0);
  EXPECT_EQ(anim->getLayerWeight(2), 0);
  player_->LeftButtonPressed();
  EXPECT_FALSE(player_->leftbuttonpressed);

  game_.input().setAxis("Fire1", 1);
  game_.input().movePointer("Mouse Y", 2.8f);
  frame();
  EXPECT_EQ(anim->getLayerWeight(3), 1);
  EXPECT_EQ(anim->getLayerWeight(2), 0);
  EXPECT_FLOAT_EQ(anim->getFloat("BlendReachLeft"), player_->mouseYaxis);
  EXPECT_NEAR(player_->mouseYaxis, 0.7f, 1e-5f);

  game_.input().setAxis("Fire1", 0);
  game_.input().setAxis("Fire2", 1);
  frame();
  // A released arm drops its layer and its blend returns to 0.5, although the look height stays at
  // 0.7 and now feeds the right arm.
  EXPECT_EQ(anim->getLayerWeight(3), 0);
  EXPECT_FLOAT_EQ(anim->getFloat("BlendReachLeft"), 0.5f);
  EXPECT_EQ(anim->getLayerWeight(2), 1);
  EXPECT_FLOAT_EQ(anim->getFloat("BlendReachRight"), player_->mouseYaxis);
}

TEST_F(Mode2Level, BothHandsOnFixedHoldsAndAJumpClimbTheLedge) {
  load("[0, 0, 0]", R"({"name": "Hold", "tag": "CanBeGrabbed", "position": [0, 3, 3],
     "components": [{"type": "RigidBody", "fields": {"isKinematic": true}}, {"type": "BoxCollider"}]})");
  run(0.5);
  // Both arms held, each hand hit by the hold.
  game_.input().setAxis("Fire1", 1);
  game_.input().setAxis("Fire2", 1);
  frame();
  Contact touch;
  touch.otherObject = find("Hold");
  touch.rigidBody = touch.otherObject->getComponent<RigidBody>();
  // Both hands take the same kinematic body. The contacts come after the frame, since a hand grabs
  // only while its axis is held.
  player_->HandControllerLeft->onContactEnter(touch);
  player_->HandControllerRight->onContactEnter(touch);
  ASSERT_TRUE(player_->HandControllerLeft->hasJoint && player_->HandControllerRight->hasJoint);
  game_.input().setAxis("Jump", 1);
  frame();  // the jump request
  EXPECT_TRUE(player_->jumping);
  frame();
  ASSERT_TRUE(player_->climbing) << "started in the physics step after the jump request";
  EXPECT_FALSE(player_->useControls);
  EXPECT_TRUE(root_->isKinematic);
  EXPECT_FALSE(player_->HandControllerLeft->hasJoint || player_->HandControllerRight->hasJoint) << "let go";
  // The wait is capped at 200 frames, four seconds; useControls coming back marks the end of the
  // carry.
  for (int i = 0; i < 200 && !player_->useControls; ++i) frame();
  EXPECT_TRUE(player_->useControls) << "climbed and handed back";
  EXPECT_FALSE(root_->isKinematic);
  EXPECT_FALSE(player_->jumping);
  EXPECT_LE((rootPosition() - player_->climbToPositionForward).length(), 0.1f) << "carried to the climb's end";
}

}  // namespace
}  // namespace rr
