// The shipped clips and the player's controller, on a skeleton with the humanoid's bone
// names and proportions.
#include <gtest/gtest.h>

#include <filesystem>

#include "animation/animation_clip.h"
#include "animation/animation_system.h"
#include "animation/animator.h"
#include "animation/animator_controller.h"
#include "core/engine.h"
#include "core/log.h"
#include "scene/asset_ref.h"
#include "scene/reflection.h"

namespace rr {

// Ends an attack the way the player's reset does: the attack layer off, the index at -1.
class AttackResetProbe : public Component {
 public:
  int calls = 0;
  void AttackReset() {
    ++calls;
    auto* a = getComponent<Animator>();
    if (a->getLayerWeight(4) > 0) {
      a->setLayerWeight(4, 0);
      a->setInteger("AttackIndex", -1);
    }
  }
};

RR_REFLECT(AttackResetProbe) { t.operation("AttackReset", &AttackResetProbe::AttackReset); }

namespace {

namespace fs = std::filesystem;

constexpr const char* kPlayer = "animation/Player.controller.json";

TEST(ShippedAnimationTest, EveryFileUnderAnimationLoads) {
  const std::string previous = Assets::root();
  Assets::setRoot(RR_ASSETS_DIR);
  int files = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(RR_ASSETS_DIR) / "animation")) {
    const std::string name = "animation/" + entry.path().filename().string();
    std::string error;
    const bool isController = name.ends_with(".controller.json");
    const bool ok = isController ? AnimatorController::load(name, error) != nullptr
                                 : AnimationClip::load(name, error) != nullptr;
    EXPECT_TRUE(ok) << error;
    ++files;
  }
  EXPECT_GT(files, 0);
  Assets::setRoot(previous);
}

TEST(ShippedAnimationTest, PlayerControllerHasTheNamesThePlayerUses) {
  const std::string previous = Assets::root();
  Assets::setRoot(RR_ASSETS_DIR);
  std::string error;
  auto c = AnimatorController::load(kPlayer, error);
  Assets::setRoot(previous);
  ASSERT_TRUE(c) << error;
  using T = AnimatorController::ParameterType;
  const std::pair<const char*, T> params[] = {{"BlendVertical", T::Float},   {"BlendHorizontal", T::Float},
                                               {"BlendLook", T::Float},       {"BlendReachLeft", T::Float},
                                               {"BlendReachRight", T::Float}, {"AttackIndex", T::Int}};
  for (auto [name, type] : params) {
    const int p = c->findParameter(name);
    ASSERT_GE(p, 0) << name;
    EXPECT_EQ(c->parameters()[p].type, type) << name;
  }
  ASSERT_GE(c->layers().size(), 5u);
  for (const char* s : {"DirectionMotion", "Jump", "Air", "Climb"}) EXPECT_GE(c->findState(0, s), 0) << s;
  EXPECT_GE(c->findState(2, "ReachRightArm"), 0);
  EXPECT_GE(c->findState(3, "ReachLeftArm"), 0);
  const auto& direction = c->layers()[0].states[c->findState(0, "DirectionMotion")].motion;
  EXPECT_EQ(direction.kind, AnimatorController::MotionKind::Blend2D);
  EXPECT_EQ(c->parameters()[direction.parameterX].name, "BlendHorizontal");
  EXPECT_EQ(c->parameters()[direction.parameterY].name, "BlendVertical");
  // The arms and the attack start switched off; the player turns them on.
  for (int layer : {2, 3, 4}) EXPECT_FLOAT_EQ(c->layers()[layer].weight, 0.0f) << layer;
}

// The humanoid's animated skeleton: bone names and offsets as the prefab has them.
class PlayerRig : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setConsole(false);
    Assets::setRoot(RR_ASSETS_DIR);
    Object* root = engine.createObject("Animated");
    auto bone = [&](const char* name, Object* parent, Vec3 at) {
      Object* o = engine.createObject(name, parent);
      o->transform().setLocalPosition(at);
      return o;
    };
    hips = bone("Hips", root, {0, 0.95f, 0});
    Object* spine = bone("Spine", hips, {0, 0.15f, 0});
    chest = bone("Chest", spine, {0, 0.2f, 0});
    bone("Head", chest, {0, 0.3f, 0});
    for (int side : {-1, 1}) {
      const char* s = side < 0 ? "L" : "R";
      Object* upper = bone((std::string("UpperArm") + s).c_str(), chest, {0.26f * side, 0.15f, 0});
      Object* lower = bone((std::string("LowerArm") + s).c_str(), upper, {0, -0.29f, 0});
      bone((std::string("Hand") + s).c_str(), lower, {0, -0.28f, 0});
      Object* thigh = bone((std::string("UpperLeg") + s).c_str(), hips, {0.1f * side, -0.07f, 0});
      Object* shin = bone((std::string("LowerLeg") + s).c_str(), thigh, {0, -0.4f, 0});
      bone((std::string("Foot") + s).c_str(), shin, {0, -0.4f, 0});
    }
    anim = root->addComponent<Animator>();
    anim->controller = AssetRef<AnimatorController>(kPlayer);
    probe = root->addComponent<AttackResetProbe>();
    root_ = root;
  }
  void TearDown() override {
    Assets::setRoot(previousRoot);
    Log::setConsole(true);
  }

  Vec3 at(const char* path) const { return root_->find(path)->transform().position(); }
  void run(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 0.02) engine.frame(0.02);
  }

  std::string previousRoot = Assets::root();
  Engine engine;
  AnimationSystem animation{engine};
  Object* root_ = nullptr;
  Object* hips = nullptr;
  Object* chest = nullptr;
  Animator* anim = nullptr;
  AttackResetProbe* probe = nullptr;
};

TEST_F(PlayerRig, WalkingPutsEachFootAheadInTurn) {
  for (auto [vertical, horizontal] : {std::pair{1.0f, 0.0f}, {-1.0f, 0.0f}, {1.0f, 1.0f}}) {
    anim->setFloat("BlendVertical", vertical);
    anim->setFloat("BlendHorizontal", horizontal);
    anim->play("DirectionMotion", -1, 0.0f);
    float leftAhead = -1, rightAhead = -1;  // most each foot gets ahead of the other
    for (int i = 0; i < 60; ++i) {
      engine.frame(0.02);
      const float d = at("Hips/UpperLegL/LowerLegL/FootL").z - at("Hips/UpperLegR/LowerLegR/FootR").z;
      leftAhead = std::max(leftAhead, d);
      rightAhead = std::max(rightAhead, -d);
    }
    EXPECT_GT(leftAhead, 0.15f) << vertical << ", " << horizontal;
    EXPECT_GT(rightAhead, 0.15f) << vertical << ", " << horizontal;
  }
}

TEST_F(PlayerRig, ReachRaisesTheHandHighLevelOrLow) {
  const char* hand = "Hips/Spine/Chest/UpperArmL/LowerArmL/HandL";
  anim->setLayerWeight(3, 1);
  anim->play("ReachLeftArm", -1, 0.0f);
  for (float blend : {1.0f, 0.5f, 0.0f}) {
    anim->setFloat("BlendLook", blend);
    anim->setFloat("BlendReachLeft", blend);
    run(0.1);
    const float y = at(hand).y;
    if (blend == 1.0f) EXPECT_GT(y, at("Hips/Spine/Chest/UpperArmL").y + 0.2f) << "above the shoulder";
    if (blend == 0.5f) EXPECT_NEAR(y, chest->transform().position().y, 0.12f) << "about chest height";
    if (blend == 0.0f) EXPECT_LT(y, hips->transform().position().y) << "below the hips";
    if (blend < 1) EXPECT_GT(at(hand).z, at("Hips/Spine/Chest/UpperArmL").z + 0.15f) << "reaching forward";
  }
  // The other arm is outside the layer's mask and keeps the base pose.
  EXPECT_LT(at("Hips/Spine/Chest/UpperArmR/LowerArmR/HandR").y, hips->transform().position().y + 0.05f);
}

TEST_F(PlayerRig, PunchThrowsTheRightHandForwardAndItsEndCallsAttackReset) {
  const char* hand = "Hips/Spine/Chest/UpperArmR/LowerArmR/HandR";
  run(0.1);
  EXPECT_EQ(probe->calls, 0) << "no attack while its index is -1";
  anim->setLayerWeight(4, 1);
  anim->setInteger("AttackIndex", 0);
  float reach = -1;
  for (int i = 0; i < 40 && probe->calls == 0; ++i) {
    engine.frame(0.02);
    reach = std::max(reach, at(hand).z - at("Hips/Spine/Chest/UpperArmR").z);
  }
  EXPECT_EQ(probe->calls, 1);
  EXPECT_GT(reach, 0.45f) << "the arm straightens ahead";
  EXPECT_FLOAT_EQ(anim->getLayerWeight(4), 0.0f);
  EXPECT_EQ(anim->getInteger("AttackIndex"), -1);
  run(1);
  EXPECT_EQ(probe->calls, 1) << "one punch per press";
}

}  // namespace
}  // namespace rr
