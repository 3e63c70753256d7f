// The mode-1 player's animation step on the real humanoid: reach arms, look height, the
// movement states, and the end of an attack.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animation/animator.h"
#include "player/player_anim_reset.h"
#include "player/player_animation_rules.h"
#include "player/player_controller.h"
#include "player_test_support.h"

namespace rr {
namespace {

// Each test starts from a loaded level in which the player has had 0.2 s to settle, so layer 0 is
// in "DirectionMotion". The tests set the player's fields directly, step frames, and read the
// result back from the animator.
class PlayerAnimationTest : public testing::PlayerLevel {
 protected:
  void SetUp() override {
    PlayerLevel::SetUp();
    // A fatal ASSERT only returns from the function that contains it, so SetUp has to ask for a
    // failure itself before it uses what the call was meant to create.
    if (HasFatalFailure()) return;
    load();
    if (HasFatalFailure()) return;
    anim = player_->animatorPlayer.get();
    ASSERT_NE(anim, nullptr);
    run(0.2);  // standing
  }

  std::string state(int layer = 0) { return anim->getCurrentStateName(layer); }
  float time(int layer = 0) { return anim->getCurrentNormalizedTime(layer); }

  // The skeleton's reset, added here while the prefab does not carry one yet.
  PlayerAnimReset* skeletonReset() {
    Object& skeleton = anim->object();
    PlayerAnimReset* reset = skeleton.getComponent<PlayerAnimReset>();
    // Looking first keeps this working on a skeleton that already carries the component, and two
    // calls in one test get the same one.
    if (!reset) reset = skeleton.addComponent<PlayerAnimReset>();
    frame();  // its first frame finds the animator
    return reset;
  }

  // Kept apart from player_->animatorPlayer, so a test can clear the player's reference and still
  // read the animator.
  Animator* anim = nullptr;
};

struct ReachArm {
  const char* name;
  // A pointer to member lets one test body press either arm's button.
  bool PlayerController::*button;
  int layer;
  const char* state;
  const char* blend;
  // The opposite arm's layer, which has to stay at weight 0; crossed buttons or layers would show
  // up here.
  int otherLayer;
};

constexpr ReachArm kArms[] = {
    {"left", &PlayerController::leftbuttonpressed, 3, "ReachLeftArm", "BlendReachLeft", 2},
    {"right", &PlayerController::rightbuttonpressed, 2, "ReachRightArm", "BlendReachRight", 3},
};

TEST_F(PlayerAnimationTest, ArmOnRestartsItsReachOnlyFromAPartlyWeightedLayerAndFollowsTheLookHeight) {
  for (const ReachArm& arm : kArms) {
    SCOPED_TRACE(arm.name);
    player_->*arm.button = true;
    frame();
    EXPECT_FLOAT_EQ(anim->getLayerWeight(arm.layer), 1.0f);
    EXPECT_FLOAT_EQ(anim->getLayerWeight(arm.otherLayer), 0.0f);
    EXPECT_EQ(state(arm.layer), arm.state);
    EXPECT_LT(time(arm.layer), 0.05f) << "a fresh reach starts from its beginning";
    EXPECT_FLOAT_EQ(anim->getFloat(arm.blend), 0.5f);

    // After 0.3 s the reach is past a quarter of its length. A step that replayed the state in
    // each frame would hold the time near 0.
    run(0.3);
    EXPECT_GT(time(arm.layer), 0.25f) << "a held arm is not restarted";
    for (float height : {0.8f, 0.2f, 1.0f}) {
      player_->mouseYaxis = height;
      frame();
      EXPECT_FLOAT_EQ(anim->getFloat(arm.blend), height);
    }

    // The layer was at full weight with its time past 0.25, so a time below 0.05 in the next frame
    // can only come from a restart.
    anim->setLayerWeight(arm.layer, 0.5f);
    frame();
    EXPECT_FLOAT_EQ(anim->getLayerWeight(arm.layer), 1.0f);
    EXPECT_LT(time(arm.layer), 0.05f) << "a layer short of full weight restarts the reach";

    player_->*arm.button = false;
    frame();
    EXPECT_FLOAT_EQ(anim->getLayerWeight(arm.layer), 0.0f);
    EXPECT_FLOAT_EQ(anim->getFloat(arm.blend), 0.5f);
    // The reset to 0.5 belongs to the frame in which the layer drops. If it ran in each frame with
    // the button up, this 0.9 would be overwritten.
    anim->setFloat(arm.blend, 0.9f);
    run(0.1);
    EXPECT_FLOAT_EQ(anim->getFloat(arm.blend), 0.9f) << "an arm that stays off leaves its blend alone";
    // The height loop ended at 1.0, and the next arm expects its blend to start at 0.5.
    player_->mouseYaxis = 0.5f;
  }
}

TEST_F(PlayerAnimationTest, LookUpRaisesTheLookHeightAndBendWins) {
  struct Case {
    bool look, bend;
    float height;
  };
  for (Case c : {Case{false, false, 0.3f}, {true, false, 1}, {false, true, 0}, {true, true, 0}}) {
    SCOPED_TRACE(::testing::Message() << "look " << c.look << ", bend " << c.bend);
    // The step writes its result back into mouseYaxis, so each case has to set the starting height
    // again. Looking up turns 0.3 into 1 and bending turns it into 0, also when both are pressed.
    player_->mouseYaxis = 0.3f;
    player_->lookuppressed = c.look;
    player_->bendpressed = c.bend;
    player_->rightbuttonpressed = true;
    frame();
    EXPECT_FLOAT_EQ(player_->mouseYaxis, c.height);
    EXPECT_FLOAT_EQ(anim->getFloat("BlendLook"), c.height);
    EXPECT_FLOAT_EQ(anim->getFloat("BlendReachRight"), c.height);
  }
}

TEST_F(PlayerAnimationTest, WithControlsOffOrLimpOnlyTheClimbRuleRuns) {
  struct Case {
    const char* name;
    bool useControls, ragdollMode, climbs;
  };
  for (Case c : {Case{"controls off", false, false, true}, {"limp", true, true, false},
                 {"limp, controls off", false, true, false}}) {
    SCOPED_TRACE(c.name);
    player_->useControls = c.useControls;
    player_->ragdollMode = c.ragdollMode;
    player_->mouseYaxis = 0.5f;
    // 0.4 here and 0.7 below differ from mouseYaxis at 0.5 and from the 1 that looking up would
    // give, so a write by the skipped part of the step would be noticed.
    anim->setFloat("BlendLook", 0.4f);
    player_->lookuppressed = true;
    player_->leftbuttonpressed = true;  // off layer, would be raised
    anim->setLayerWeight(3, 0);
    player_->rightbuttonpressed = false;  // on layer, would be dropped
    anim->setLayerWeight(2, 1);
    anim->setFloat("BlendReachRight", 0.7f);
    // With the controls on, "DirectionMotion" would take over at once.
    anim->play("Air", 0, 0);
    frame();
    EXPECT_FLOAT_EQ(player_->mouseYaxis, 0.5f);
    EXPECT_FLOAT_EQ(anim->getFloat("BlendLook"), 0.4f);
    EXPECT_FLOAT_EQ(anim->getLayerWeight(3), 0.0f);
    EXPECT_FLOAT_EQ(anim->getLayerWeight(2), 1.0f);
    EXPECT_FLOAT_EQ(anim->getFloat("BlendReachRight"), 0.7f);
    EXPECT_EQ(state(), "Air");

    // A kinematic root is what asks for "Climb". Being limp blocks it whatever useControls says,
    // while controls off alone does not.
    root_->isKinematic = true;
    frame();
    EXPECT_EQ(state(), c.climbs ? "Climb" : "Air");
    // Left kinematic, the root would send the next case into "Climb" before its "Air" check.
    root_->isKinematic = false;
  }
}

TEST_F(PlayerAnimationTest, AJumpPlaysJumpThenAirThenWalkingAgain) {
  ASSERT_EQ(state(), "DirectionMotion");
  player_->jumper();
  std::vector<std::string> seen;
  std::vector<int> from;  // the frame each state began
  // 150 frames of 0.02 s are 3 s, long enough to jump, land and walk again.
  for (int i = 0; i < 150; ++i) {
    frame();
    // Only changes are recorded, so `seen` is the order of states, and a brief detour through
    // another state would add an entry and fail the comparison.
    if (seen.empty() || seen.back() != state()) {
      seen.push_back(state());
      from.push_back(i);
    }
  }
  ASSERT_EQ(seen, (std::vector<std::string>{"Jump", "Air", "DirectionMotion"}));
  EXPECT_EQ(from[0], 0);
  // "Air" waits for the jump clip's single 0.5 s pass although the body is airborne after 0.2 s.
  EXPECT_GE(from[1], 24);
  EXPECT_LE(from[1], 26);
  EXPECT_FALSE(player_->inAir);
}

TEST_F(PlayerAnimationTest, ALedgeClimbPlaysClimbThroughItsPassesAndGivesWayWhenItEnds) {
  // The climb's own state: kinematic root, controls off, rising towards a point far above.
  root_->isKinematic = true;
  player_->useControls = false;
  player_->climbing = true;
  player_->climbToPositionUp = rootPosition() + Vec3{0, 10, 0};
  float last = -1;
  for (int i = 0; i < 60; ++i) {
    frame();
    ASSERT_EQ(state(), "Climb") << "frame " << i;
    // The time must grow strictly: asking for "Climb" in each frame must not start it again from
    // 0.
    EXPECT_GT(time(), last) << "frame " << i << ": the climb runs on";
    last = time();
  }
  // 60 frames are 1.2 s. Above 1.0 the first pass is over and isPlaying turns false, so the state
  // is requested again; a request that rewound it would fail the growing-time check above.
  EXPECT_GT(last, 1.1f) << "past its first pass it is asked for again and keeps its time";

  // The climb hands the body back: a movement state takes over.
  root_->isKinematic = false;
  player_->climbing = false;
  player_->useControls = true;
  frame();
  EXPECT_NE(state(), "Climb");
}

TEST_F(PlayerAnimationTest, IsPlayingCountsOnlyTheFirstPassOnTheChosenLayer) {
  player_->useControls = false;  // nothing asks for states but the test
  // A null animator counts as not playing.
  EXPECT_FALSE(player_->isPlaying(nullptr, "DirectionMotion"));

  anim->play("Jump", 0, 0);
  frame();
  EXPECT_TRUE(player_->isPlaying(anim, "Jump"));
  EXPECT_FALSE(player_->isPlaying(anim, "Air"));
  // With the frame above this passes the clip's 0.5 s. The state is still named "Jump", so the
  // name alone does not tell whether it is playing.
  run(0.5);
  EXPECT_EQ(state(), "Jump");
  EXPECT_FALSE(player_->isPlaying(anim, "Jump")) << "a clip that does not loop has ended";

  anim->play("Air", 0, 0);
  // 0.9 s is still inside the first pass, and 0.2 s more takes it into the second, where the state
  // stays but no longer counts.
  run(0.9);
  EXPECT_TRUE(player_->isPlaying(anim, "Air"));
  run(0.2);
  EXPECT_EQ(state(), "Air");
  EXPECT_FALSE(player_->isPlaying(anim, "Air")) << "a loop counts its first pass only";

  anim->setLayerWeight(3, 1);
  anim->play("ReachLeftArm", 3, 0);
  frame();
  // The member function looks at the layer in animLayer, which is not yet 3 here. The free
  // function below takes the layer as an argument.
  EXPECT_FALSE(player_->isPlaying(anim, "ReachLeftArm"));
  player_->animLayer = 3;
  EXPECT_TRUE(player_->isPlaying(anim, "ReachLeftArm"));
  EXPECT_FALSE(player_->isPlaying(anim, "Air"));
  EXPECT_TRUE(player_animation::isPlaying(anim, 3, "ReachLeftArm"));
  EXPECT_FALSE(player_animation::isPlaying(nullptr, 3, "ReachLeftArm"));
}

TEST_F(PlayerAnimationTest, WithoutAnAnimatorTheStepDoesNothing) {
  player_->animatorPlayer = nullptr;
  player_->lookuppressed = true;
  player_->leftbuttonpressed = true;
  // Together with the two buttons this would change the look height, the arm layer and the state
  // if the step ran.
  root_->isKinematic = true;
  run(0.1);
  EXPECT_FLOAT_EQ(player_->mouseYaxis, 0.5f);
  EXPECT_FLOAT_EQ(anim->getLayerWeight(3), 0.0f);
  EXPECT_EQ(state(), "DirectionMotion");
}

TEST_F(PlayerAnimationTest, AttackResetClearsAWeightedAttackLayerOnly) {
  PlayerAnimReset* reset = skeletonReset();
  ASSERT_EQ(reset->playerAC.get(), anim) << "the animator on its own object";
  struct Case {
    float weight;
    int index;
    int indexAfter;
  };
  // Any weight above 0 counts, so 0.3 is cleared like 1. At weight 0 the index stays at 0, which
  // shows the reset did not run its body.
  for (Case c : {Case{1, 0, -1}, {0.3f, 1, -1}, {0, 0, 0}}) {
    SCOPED_TRACE(::testing::Message() << "weight " << c.weight);
    anim->setLayerWeight(4, c.weight);
    anim->setInteger("AttackIndex", c.index);
    reset->AttackReset();
    EXPECT_FLOAT_EQ(anim->getLayerWeight(4), 0.0f);
    EXPECT_EQ(anim->getInteger("AttackIndex"), c.indexAfter);
  }
}

TEST_F(PlayerAnimationTest, APunchDropsTheAttackLayerAtItsEnd) {
  // The test does not call AttackReset itself; the weight has to fall as the punch plays out, with
  // the component on the skeleton.
  skeletonReset();
  struct Case {
    int index;
    const char* punch;
  };
  for (Case c : {Case{0, "PunchRight"}, {1, "PunchLeft"}}) {
    SCOPED_TRACE(c.punch);
    // The second punch relies on the first having returned to idle, which the 0.2 s at the end of
    // the loop allows for.
    ASSERT_EQ(state(4), "AttackIdle");
    anim->setLayerWeight(4, 1);
    anim->setInteger("AttackIndex", c.index);
    int punchFrames = 0, dropped = -1;
    // The loop stops at the first frame with weight 0, or after 1.2 s with `dropped` still -1.
    for (int i = 0; i < 60 && dropped < 0; ++i) {
      frame();
      if (state(4) == c.punch) ++punchFrames;
      if (anim->getLayerWeight(4) == 0) dropped = i;
    }
    ASSERT_GE(dropped, 0) << "the punch never ended";
    // The punch lasts 0.45 s after a 0.05 s cross-fade in.
    EXPECT_GE(punchFrames, 20);
    // Fade and punch take 0.5 s, or 25 frames of 0.02 s; the limit leaves three frames to spare.
    EXPECT_LE(dropped, 28);
    EXPECT_EQ(anim->getInteger("AttackIndex"), -1);
    run(0.2);
    EXPECT_EQ(state(4), "AttackIdle");
    EXPECT_FLOAT_EQ(anim->getLayerWeight(4), 0.0f);
  }
}

TEST_F(PlayerAnimationTest, AResetWithoutAnAnimatorSaysSoAndIgnoresCalls) {
  Object* stray = game_.engine().createObject("Stray");
  auto* reset = stray->addComponent<PlayerAnimReset>();
  frame();
  EXPECT_TRUE(log_.contains(LogLevel::Error, "PlayerAnimReset Stray: no Animator on this object"));
  // With playerAC null the call has to return without touching an animator.
  reset->AttackReset();
  EXPECT_EQ(reset->playerAC.get(), nullptr);
}

}  // namespace
}  // namespace rr
