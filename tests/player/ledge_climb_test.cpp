// The ledge climb on the real humanoid: both hands on fixed holds and a jump lift the body
// to where the reference limb was, then carry it one unit forward, then hand control back.
#include <gtest/gtest.h>

#include <string>

#include "hand_test_support.h"
#include "physics/collider.h"
#include "physics/configurable_joint.h"

namespace rr {
namespace {

using testing::HandsLevel;

class LedgeClimbTest : public HandsLevel {
 protected:
  // Both arms on, a kinematic hold at each hand (the right one movable when asked), held.
  void holdOn(bool rightMovable = false) {
    load();
    player_->leftbuttonpressed = true;
    player_->rightbuttonpressed = true;
    box("HoldL", at(left()), true);
    box("HoldR", at(right()), !rightMovable);
    frame();
    ASSERT_TRUE(left().hasJoint && right().hasJoint);
  }
  Transform& limb11() const { return player_->ragdollParts[11]->transform(); }
  bool anyLimbCollides() const {
    for (const auto& limb : player_->ragdollParts)
      for (Collider* c : limb->object().getComponents<Collider>())
        if (c->enabled()) return true;
    return false;
  }
  bool everyLimbCollides() const {
    for (const auto& limb : player_->ragdollParts)
      for (Collider* c : limb->object().getComponents<Collider>())
        if (!c->enabled()) return false;
    return true;
  }
  Vec3 r() const { return player_->ragdollPlayer->transform().position(); }
};

TEST_F(LedgeClimbTest, UpToTheReferenceLimbThenOneUnitForwardAtFourUnitsASecondThenControlsBack) {
  holdOn();
  const Vec3 limbBefore = limb11().position();
  const Vec3 forwardBefore = limb11().forward();
  player_->jumper();
  frame();
  ASSERT_TRUE(player_->climbing);
  EXPECT_TRUE(root_->isKinematic);
  EXPECT_FALSE(player_->useControls);
  EXPECT_FALSE(anyLimbCollides());
  EXPECT_LT((player_->climbToPositionUp - limbBefore).length(), 0.02f) << "where limb 11 was";
  const Vec3 step = player_->climbToPositionForward - player_->climbToPositionUp;
  EXPECT_NEAR(step.length(), 1.0f, 1e-4f);
  EXPECT_GT(dot(step, forwardBefore), 0.99f) << "along limb 11's forward";
  for (HandController* hand : {&left(), &right()}) {
    EXPECT_FALSE(hand->hasJoint);
    EXPECT_FALSE(hand->GrabbedObject);
    EXPECT_EQ(hold(*hand), nullptr) << "let go in the physics step, so removed by that step";
  }

  // Something grabbable at a hand while the body is carried: no grab.
  box("Passing", at(left()), true);
  const float perStep = 4 * 0.02f;
  int rising = 0, forward = 0;
  Vec3 last = r();
  while (player_->climbing && rising < 200) {
    frame();
    ++rising;
    const Vec3 moved = r() - last;
    EXPECT_LE(moved.length(), perStep + 1e-4f);
    last = r();
  }
  EXPECT_LE((r() - player_->climbToPositionUp).length(), 0.1f + 1e-4f);
  while (root_->isKinematic && forward < 200) {
    const Vec3 toTarget = player_->climbToPositionForward - last;
    frame();
    ++forward;
    const Vec3 moved = r() - last;
    if (toTarget.length() > 0.1f + perStep) {
      EXPECT_NEAR(moved.length(), perStep, 1e-4f) << "full speed, straight at the target";
      EXPECT_GT(dot(moved, toTarget) / (moved.length() * toTarget.length()), 0.9999f);
    }
    last = r();
  }
  // About 0.9 units at 0.08 per step, then the step that hands control back.
  EXPECT_GE(forward, 11);
  EXPECT_LE(forward, 14);
  EXPECT_LE((r() - player_->climbToPositionForward).length(), 0.1f + 1e-4f);
  EXPECT_FALSE(root_->isKinematic);
  EXPECT_TRUE(player_->useControls);
  EXPECT_FALSE(player_->jumping);
  EXPECT_FALSE(player_->climbing);
  EXPECT_TRUE(everyLimbCollides());
  EXPECT_EQ(hold(left()), nullptr) << "nothing was grabbed on the way";
  EXPECT_FALSE(left().hasJoint);
}

TEST_F(LedgeClimbTest, NoClimbWithAMovableHoldOrSomethingInFrontOfTheReferenceLimb) {
  struct Case {
    const char* what;
    bool rightMovable;
    const char* obstacleLayer;  // null: none
    bool climbs;
  };
  for (const Case& c : {Case{"one movable hold", true, nullptr, false},
                        Case{"an obstacle 0.6 in front", false, "World", false},
                        Case{"an obstacle on a layer the ray skips", false, "RagdollHands", true}}) {
    SCOPED_TRACE(c.what);
    holdOn(c.rightMovable);
    // A block whose near face is 0.4 ahead of limb 11, wide enough to stay in the way
    // while the jump swings the arm.
    if (c.obstacleLayer) {
      Object& block = box("Obstacle", limb11().position() + limb11().forward() * 0.7f, true, "Untagged", c.obstacleLayer)->object();
      block.getComponent<BoxCollider>()->size = Vec3{0.6f, 0.6f, 0.6f};
    }
    player_->jumper();
    bool climbed = false;
    for (int i = 0; i < 15; ++i) {  // the whole jump
      frame();
      climbed = climbed || player_->climbing;
    }
    EXPECT_EQ(climbed, c.climbs);
    if (!c.climbs) {
      EXPECT_FALSE(root_->isKinematic);
      EXPECT_TRUE(player_->useControls);
    }
  }
}

}  // namespace
}  // namespace rr
