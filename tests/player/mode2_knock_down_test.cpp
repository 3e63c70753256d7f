/*
 * Follows a knock-down of the second player type from the hit to standing again. A sensor hit
 * turns the drives off, the first balance contact sets cooledDown and starts the get-up routine,
 * and that routine changes the drives in timed steps until ragdollMode ends. The tests read the
 * routine's progress from drives and flags alone, so getUpStep has to tell the steps apart by the
 * pair of root and limb drives.
 */
#include "player/knock_down_new_mode.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/time.h"
#include "mode2_test_support.h"
#include "physics/configurable_joint.h"
#include "physics/contact.h"
#include "player/balance_controller_new_mode.h"

namespace rr {
namespace {

using testing::Mode2Level;

// Limbs [first, last] have `expected`.
::testing::AssertionResult limbsHave(const PlayerControllerNewMode& p, size_t first, size_t last,
                                     const JointDrive& expected) {
  // Both ends are included, so last must be a valid index; the first limb that differs ends the
  // check and is named in the failure.
  for (size_t i = first; i <= last; ++i)
    if (!(p.ragdollParts[i]->slerpDrive == expected))
      return ::testing::AssertionFailure() << "limb " << i << " has spring " << p.ragdollParts[i]->slerpDrive.positionSpring
                                           << ", expected " << expected.positionSpring;
  return ::testing::AssertionSuccess();
}

TEST_F(Mode2Level, ASensorHitAboveTwentyKnocksTheBodyDown) {
  load();
  frame();
  KnockDownNewMode* sensor = find("Player/Ragdoll/Hips/Spine/Chest/Head")->getComponent<KnockDownNewMode>();
  ASSERT_NE(sensor, nullptr);
  EXPECT_TRUE(sensor->Player_Controller.is(player_));
  RigidBody* head = sensor->getComponent<RigidBody>();
  Contact hit;
  // The contact is empty, so the sensor has to judge the speed of its own body: sqrt(144 + 256) =
  // 20 does not pass the limit, 20.01 does.
  head->setVelocity({12, 16, 0});  // exactly 20
  sensor->onContactEnter(hit);
  EXPECT_FALSE(player_->ragdollMode);
  head->setVelocity({0, 0, 20.01f});
  sensor->onContactEnter(hit);
  EXPECT_TRUE(player_->ragdollMode);
  EXPECT_FALSE(player_->cooledDown);
  EXPECT_TRUE(player_->inAir);
  EXPECT_EQ(player_->physicsJoint->slerpDrive, player_->DriveOff);
  EXPECT_TRUE(limbsHave(*player_, 0, player_->ragdollParts.size() - 1, player_->DriveOff));
}

// Which get-up step the drives show: 0 limp, 2 to 6 the steps that change drives, 7 up.
int getUpStep(const PlayerControllerNewMode& p) {
  const JointDrive& root = p.physicsJoint->slerpDrive;
  const JointDrive& limb = p.ragdollParts[0]->slerpDrive;
  if (!p.ragdollMode) return 7;
  if (limb == p.DriveOff) return 0;
  // The limb drive alone is not enough: limb 0 is at DriveMedium in steps 2 and 5 and at DriveHigh
  // in steps 3, 4 and 6, so the root drive decides. Step 1 is never returned.
  if (limb == p.DriveMedium) return root == p.DriveMedium ? 5 : 2;
  if (limb == p.DriveHigh) {
    if (root == p.DriveHigh) return 6;
    if (root == p.DriveLow) return 4;
    return 3;
  }
  return -1;
}

TEST_F(Mode2Level, KnockedDownItLiesLimpTwoSecondsAfterTheFirstContactAndStandsAfterFourAndAHalf) {
  // Knocked down just above the floor: the landing is the first contact.
  load("[0, 0.5, 0]");
  player_->KnockDown();
  double contactAt = -1;
  for (int i = 0; i < 100 && contactAt < 0; ++i) {
    frame();
    if (player_->cooledDown) contactAt = Time::time();
  }
  ASSERT_GE(contactAt, 0) << "a balance part touched something";
  player_->PlayerGetUp();  // a second contact in the same limp phase starts nothing

  // When each step showed first, in seconds after the contact.
  double seen[8] = {};
  int last = 0;
  // Six seconds bound the wait, so a routine that stalls fails the check on last below and does
  // not loop forever.
  while (last < 7 && Time::time() - contactAt < 6) {
    frame();
    const int step = getUpStep(*player_);
    ASSERT_NE(step, -1) << "drives of no get-up step";
    ASSERT_GE(step, last) << "steps only go forward, at " << Time::time() - contactAt;
    if (step != last) {
      seen[step] = Time::time() - contactAt;
      last = step;
    }
    // Limbs 7 to 14 stay limp through steps 2 and 3, while limb 0 is already driven.
    if (step >= 2 && step <= 3) {
      EXPECT_TRUE(limbsHave(*player_, 7, 14, player_->DriveOff));
    }
  }
  ASSERT_EQ(last, 7);
  // One frame of slack on either side of each wait.
  const double frameTime = 0.02 + 1e-6;
  // Steps are looked at once per 0.02 s frame, so one due at 2.0 s may show anywhere from 1.98 to
  // 2.02.
  EXPECT_NEAR(seen[2], 2.0, frameTime) << "limp for two seconds";
  EXPECT_NEAR(seen[3], 2.5, frameTime);
  EXPECT_NEAR(seen[4], 3.0, frameTime);
  EXPECT_NEAR(seen[5], 3.5, frameTime);
  EXPECT_NEAR(seen[6], 4.0, frameTime);
  EXPECT_NEAR(seen[7], 4.5, frameTime) << "up after four and a half seconds";
  EXPECT_TRUE(limbsHave(*player_, 0, 14, player_->DriveOnRagdoll));

  run(3.0);
  EXPECT_FALSE(player_->ragdollMode);
  EXPECT_FALSE(player_->inAir);
  EXPECT_EQ(player_->physicsJoint->slerpDrive, player_->DriveOnController);
  EXPECT_LT(tiltDegrees(), 15);
  EXPECT_GT(rootPosition().y, 0.8f) << "standing again";
}

TEST_F(Mode2Level, ALimpBodyThatTouchesNoBalancePartStaysLimp) {
  // Started 30 units up, the body is still in the air after a second, so the empty contact given
  // to the foot is its first.
  load("[0, 30, 0]");
  player_->KnockDown();
  run(1.0);  // still falling, nothing touched
  EXPECT_TRUE(player_->ragdollMode);
  EXPECT_FALSE(player_->cooledDown);
  BalanceControllerNewMode* foot = find("Player/Ragdoll/Hips/UpperLegL/LowerLegL/FootL")->getComponent<BalanceControllerNewMode>();
  ASSERT_NE(foot, nullptr);
  foot->onContactEnter(Contact{});
  EXPECT_TRUE(player_->cooledDown) << "the first contact starts getting up";
}

}  // namespace
}  // namespace rr
