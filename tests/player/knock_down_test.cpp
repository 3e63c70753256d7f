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

}  // namespace
}  // namespace rr
