#include "player/knock_down.h"

#include <gtest/gtest.h>

#include "physics/contact.h"
#include "player/balance_controller.h"
#include "player_test_support.h"

namespace rr {
namespace {

using testing::PlayerLevel;

TEST_F(PlayerLevel, ASensorHitAboveTwentyKnocksDownAndAtTwentyDoesNot) {
  load();
  frame();
  KnockDown* sensor = find("Player/Ragdoll/Hips/Spine/Chest/Head")->getComponent<KnockDown>();
  ASSERT_NE(sensor, nullptr);
  RigidBody* head = sensor->getComponent<RigidBody>();
  Contact hit;

  head->setVelocity({12, 16, 0});  // exactly 20
  sensor->onContactEnter(hit);
  EXPECT_FALSE(player_->ragdollMode);
  EXPECT_EQ(player_->physicsJoint->slerpDrive.positionSpring, 15000);

  head->setVelocity({0, 0, 20.01f});
  sensor->onContactEnter(hit);
  EXPECT_TRUE(player_->ragdollMode);
  EXPECT_FALSE(player_->cooledDown);
  EXPECT_TRUE(player_->inAir);
  EXPECT_EQ(player_->physicsJoint->slerpDrive, player_->DriveOff);
  for (auto& joint : player_->ragdollParts) EXPECT_EQ(joint->slerpDrive, player_->DriveOff);
}

// A heavy crate thrown at the head: the hit itself is what makes the head fast.
constexpr const char* kCrate = R"({"name": "Crate", "position": [0, 1.7, -0.7],
   "components": [{"type": "RigidBody", "fields": {"mass": 80, "useGravity": false}},
                  {"type": "BoxCollider", "fields": {"size": [0.5, 0.5, 0.5]}}]})";

TEST_F(PlayerLevel, AFastCrateKnocksTheBodyDownAndASlowOneDoesNot) {
  for (float speed : {3.0f, 30.0f}) {
    SCOPED_TRACE(speed);
    load("[0, 0, 0]", kCrate);
    frame();
    find("Crate")->getComponent<RigidBody>()->setVelocity({0, 0, speed});
    bool limp = false;
    for (int i = 0; i < 50 && !limp; ++i) {
      frame();
      limp = player_->ragdollMode;
    }
    EXPECT_EQ(limp, speed > 20);
  }
}

TEST_F(PlayerLevel, AKnockedDownBodyGetsUpOnceItTouchesTheGround) {
  load();
  run(0.2);
  player_->KnockDown();
  bool started = false;
  for (int i = 0; i < 100 && !started; ++i) {
    frame();
    started = player_->cooledDown;
  }
  ASSERT_TRUE(started) << "a balance part touched something";
  run(3.0);
  EXPECT_FALSE(player_->ragdollMode);
  EXPECT_FALSE(player_->inAir);
  EXPECT_EQ(player_->physicsJoint->slerpDrive, player_->DriveOnController);
}

// A knock-down while the get-up routine runs makes the body limp again and lets the next
// contact start a second routine; both run to their ends, each applying its steps in turn,
// and the body stands once the later one is done.
TEST_F(PlayerLevel, AKnockDownDuringAGetUpStartsASecondRoutineAndBothRunToTheirEnds) {
  load();
  run(0.2);
  player_->KnockDown();
  for (int i = 0; i < 100 && !player_->cooledDown; ++i) frame();
  ASSERT_TRUE(player_->cooledDown) << "the first routine started";
  frame();
  frame();  // the first routine is at its third step
  ASSERT_TRUE(player_->ragdollMode);

  player_->KnockDown();
  EXPECT_TRUE(player_->ragdollMode);
  EXPECT_FALSE(player_->cooledDown);
  EXPECT_EQ(player_->physicsJoint->slerpDrive, player_->DriveOff);
  for (auto& joint : player_->ragdollParts) EXPECT_EQ(joint->slerpDrive, player_->DriveOff);
  player_->PlayerGetUp();  // what the next balance contact does
  EXPECT_TRUE(player_->cooledDown);

  // The first routine ends four frames later, just before the second takes its fifth step.
  for (int i = 0; i < 4; ++i) frame();
  EXPECT_FALSE(player_->ragdollMode) << "the first routine's end";
  EXPECT_EQ(player_->physicsJoint->slerpDrive, player_->DriveMedium) << "the second routine goes on";
  for (auto& joint : player_->ragdollParts) EXPECT_EQ(joint->slerpDrive, player_->DriveMedium);
  frame();
  EXPECT_FALSE(player_->inAir) << "landed in between";
  for (auto& joint : player_->ragdollParts) EXPECT_EQ(joint->slerpDrive, player_->DriveHigh);
  frame();
  EXPECT_FALSE(player_->ragdollMode);
  for (auto& joint : player_->ragdollParts) EXPECT_EQ(joint->slerpDrive, player_->DriveOnRagdoll);
  EXPECT_EQ(player_->physicsJoint->slerpDrive, player_->DriveHigh) << "the second routine's last root drive";

  run(3.0);
  EXPECT_FALSE(player_->ragdollMode);
  EXPECT_FALSE(player_->inAir);
  EXPECT_LT(tiltDegrees(), 15);
  EXPECT_GT(rootPosition().y, 0.8f) << "standing again";
}

}  // namespace
}  // namespace rr
