// The shipped clips and the player's controller, on the humanoid prefab's skeleton.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "animation/animation_assets.h"
#include "animation/animation_clip.h"
#include "animation/animation_system.h"
#include "animation/animator.h"
#include "animation/animator_controller.h"
#include "core/engine.h"
#include "core/log.h"
#include "scene/asset_ref.h"
#include "scene/reflection.h"
#include "scene/scene_builder.h"

namespace rr {

// Ends an attack the way the player's reset does: the attack layer off, the index at -1.
class AttackResetProbe : public Component {
 public:
  // Counted before the layer check, so a call that comes with the layer already off still shows in
  // the tests.
  int calls = 0;
  void AttackReset() {
    ++calls;
    auto* a = getComponent<Animator>();
    // With the weight already at 0 the call only counts: neither the weight nor the index is
    // touched, so an index set while the layer is off is kept.
    if (a->getLayerWeight(4) > 0) {
      a->setLayerWeight(4, 0);
      a->setInteger("AttackIndex", -1);
    }
  }
};

// No test calls AttackReset itself. The punch test waits for the count to rise while frames run,
// which needs the method to be reachable under this name.
RR_REFLECT(AttackResetProbe) { t.operation("AttackReset", &AttackResetProbe::AttackReset); }

namespace {

namespace fs = std::filesystem;

constexpr const char* kPlayer = "animation/Player.controller.json";

TEST(ShippedAnimationTest, EveryFileUnderAnimationLoads) {
  // The asset root is shared by the whole process, so it is put back at the end. The checks in
  // between are EXPECT, which carry on after a failure and so still reach that last line.
  const std::string previous = Assets::root();
  Assets::setRoot(RR_ASSETS_DIR);
  int files = 0;
  const fs::path folder = fs::path(RR_ASSETS_DIR) / "animation";
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    // The name is rebuilt relative to the asset root with forward slashes on every platform, so a
    // file Sub/A.json in the folder is checked as "animation/Sub/A.json".
    const std::string name = "animation/" + fs::relative(entry.path(), folder).generic_string();
    std::string text;
    std::ifstream in(entry.path(), std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(checkAnimationAsset(name, text), "");
    ++files;
  }
  // An empty folder would run the loop zero times and pass without this.
  EXPECT_GT(files, 0);
  // Controllers are told from clips by their name.
  EXPECT_NE(checkAnimationAsset("animation/Idle.controller.json", R"({"length": 1})"), "");
  EXPECT_EQ(checkAnimationAsset("animation/Idle.json", R"({"length": 1})"), "");
  Assets::setRoot(previous);
}

TEST(ShippedAnimationTest, PlayerControllerHasTheNamesThePlayerUses) {
  const std::string previous = Assets::root();
  Assets::setRoot(RR_ASSETS_DIR);
  std::string error;
  auto c = AnimatorController::load(kPlayer, error);
  // Restored before the ASSERT below, which returns from the test on failure and would leave the
  // changed root to later tests.
  Assets::setRoot(previous);
  ASSERT_TRUE(c) << error;
  using T = AnimatorController::ParameterType;
  const std::pair<const char*, T> params[] = {{"BlendVertical", T::Float},   {"BlendHorizontal", T::Float},
                                               {"BlendLook", T::Float},       {"BlendReachLeft", T::Float},
                                               {"BlendReachRight", T::Float}, {"AttackIndex", T::Int}};
  for (auto [name, type] : params) {
    const int p = c->findParameter(name);
    // A negative index means the name was not found. ASSERT stops here because the next line uses
    // p as an index.
    ASSERT_GE(p, 0) << name;
    EXPECT_EQ(c->parameters()[p].type, type) << name;
  }
  // Layers are addressed by number from here on, the highest being 4, so fewer than five would be
  // read out of range.
  ASSERT_GE(c->layers().size(), 5u);
  for (const char* s : {"DirectionMotion", "Jump", "Air", "Climb"}) EXPECT_GE(c->findState(0, s), 0) << s;
  EXPECT_GE(c->findState(2, "ReachRightArm"), 0);
  EXPECT_GE(c->findState(3, "ReachLeftArm"), 0);
  const auto& direction = c->layers()[0].states[c->findState(0, "DirectionMotion")].motion;
  EXPECT_EQ(direction.kind, AnimatorController::MotionKind::Blend2D);
  // parameterX and parameterY are indices into parameters(). A controller with the two swapped
  // would still have every name checked above, so the axes are pinned one by one.
  EXPECT_EQ(c->parameters()[direction.parameterX].name, "BlendHorizontal");
  EXPECT_EQ(c->parameters()[direction.parameterY].name, "BlendVertical");
  // The arms and the attack start switched off; the player turns them on.
  for (int layer : {2, 3, 4}) EXPECT_FLOAT_EQ(c->layers()[layer].weight, 0.0f) << layer;
}

// The animated skeleton of the humanoid prefab, rebuilt from the prefab file (names,
// positions, rotations) without its bodies and joints.
class PlayerRig : public ::testing::Test {
 protected:
  // A failed ASSERT in here skips the test body, but TearDown still runs and puts the asset root
  // and the console log back.
  void SetUp() override {
    Log::setConsole(false);
    Assets::setRoot(RR_ASSETS_DIR);
    std::string text, error;
    json doc;
    std::ifstream in(fs::path(RR_ASSETS_DIR) / "prefabs" / "Humanoid.json", std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
    ASSERT_TRUE(parseDocument(text, "prefabs/Humanoid.json", doc, error)) << error;
    const json* skeleton = nullptr;
    // Only the direct children of the file's first object are searched, and if several are named
    // "Animated" the last one is used.
    const json& humanoid = doc["objects"][0];
    if (humanoid.contains("children"))
      for (const json& child : humanoid["children"])
        if (child.value("name", "") == "Animated") skeleton = &child;
    ASSERT_TRUE(skeleton) << "the humanoid has no \"Animated\" skeleton";
    // skeleton points into doc, which ends with this function, so the whole tree is built now.
    root_ = build(*skeleton, nullptr);
    // Paths start below root_, which is the "Animated" object itself, hence no "Animated/" in
    // front.
    hips = root_->find("Hips");
    chest = root_->find("Hips/Spine/Chest");
    ASSERT_TRUE(hips && chest);
    anim = root_->addComponent<Animator>();
    anim->controller = AssetRef<AnimatorController>(kPlayer);
    // On the same object as the Animator, because AttackReset looks the Animator up among its own
    // object's components.
    probe = root_->addComponent<AttackResetProbe>();
  }

  // Makes the object first and then its children under it, depth first. A missing position or
  // rotation leaves what createObject gave, and other members of the JSON are ignored.
  Object* build(const json& o, Object* parent) {
    Object* made = engine.createObject(o.value("name", "Object"), parent);
    ReadContext ctx;
    if (o.contains("position")) {
      Vec3 p;
      Codec<Vec3>::write(p, o["position"], ctx);
      made->transform().setLocalPosition(p);
    }
    if (o.contains("rotation")) {
      Quat q;
      Codec<Quat>::write(q, o["rotation"], ctx);
      made->transform().setLocalRotation(q);
    }
    if (o.contains("children"))
      for (const json& child : o["children"]) build(child, made);
    return made;
  }

  void TearDown() override {
    Assets::setRoot(previousRoot);
    Log::setConsole(true);
  }

  // The path must name an existing bone, as the found object is used at once.
  Vec3 at(const char* path) const { return root_->find(path)->transform().position(); }
  void run(double seconds) {
    // The small margin absorbs rounding in the summed time: run(0.1) takes five frames even if
    // five steps add up to a hair under 0.1.
    for (double t = 0; t < seconds - 1e-9; t += 0.02) engine.frame(0.02);
  }

  // Read while the fixture is constructed, before SetUp changes the root.
  std::string previousRoot = Assets::root();
  Engine engine;
  // Declared after engine because it is built from it; members are destroyed in reverse, so it
  // also goes first.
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
    // Both maxima must pass the limit, which proves the feet change places. If d swings between
    // 0.3 and -0.2 the results are 0.3 and 0.2; a frozen stride with d at 0.3 would give 0.3 and
    // -0.3 and fail.
    float leftAhead = -1, rightAhead = -1;  // most each foot gets ahead of the other
    // 60 frames of 0.02 make 1.2 seconds, within which each foot must have led once.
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
  // Layer 3 holds ReachLeftArm and starts with weight 0, so without this the arm would stay in the
  // base pose.
  anim->setLayerWeight(3, 1);
  anim->play("ReachLeftArm", -1, 0.0f);
  // High with look-up: above the shoulder; level: about chest height; low with bend:
  // below the hips. Level and low reach forward too.
  anim->setFloat("BlendLook", 1);
  anim->setFloat("BlendReachLeft", 1);
  // The parameters only show in the bones once frames have run, so each pose gets five before it
  // is measured.
  run(0.1);
  EXPECT_GT(at(hand).y, at("Hips/Spine/Chest/UpperArmL").y + 0.2f);

  anim->setFloat("BlendLook", 0.5f);
  anim->setFloat("BlendReachLeft", 0.5f);
  run(0.1);
  // Level is a band, 0.12 either side of the chest, while the high and low cases are one-sided
  // limits.
  EXPECT_NEAR(at(hand).y, chest->transform().position().y, 0.12f);
  EXPECT_GT(at(hand).z, at("Hips/Spine/Chest/UpperArmL").z + 0.3f);

  anim->setFloat("BlendLook", 0);
  anim->setFloat("BlendReachLeft", 0);
  run(0.1);
  EXPECT_LT(at(hand).y, hips->transform().position().y);
  EXPECT_GT(at(hand).z, at("Hips/Spine/Chest/UpperArmL").z + 0.15f);
  // The other arm is outside the layer's mask and keeps the base pose.
  EXPECT_LT(at("Hips/Spine/Chest/UpperArmR/LowerArmR/HandR").y, hips->transform().position().y + 0.05f);
}

TEST_F(PlayerRig, PunchThrowsTheRightHandForwardAndItsEndCallsAttackReset) {
  const char* hand = "Hips/Spine/Chest/UpperArmR/LowerArmR/HandR";
  // Run with the attack layer still off and the index untouched, to show that nothing calls the
  // reset by itself.
  run(0.1);
  EXPECT_EQ(probe->calls, 0) << "no attack while its index is -1";
  anim->setLayerWeight(4, 1);
  anim->setInteger("AttackIndex", 0);
  float reach = -1;
  // Ends at the first reset or after 40 frames, 0.8 seconds, so a clip that never calls it fails
  // the count below instead of hanging.
  for (int i = 0; i < 40 && probe->calls == 0; ++i) {
    engine.frame(0.02);
    // Measured from the shoulder, so a body that leans or moves forward does not count as reach.
    reach = std::max(reach, at(hand).z - at("Hips/Spine/Chest/UpperArmR").z);
  }
  EXPECT_EQ(probe->calls, 1);
  EXPECT_GT(reach, 0.45f) << "the arm straightens ahead";
  // The probe made these two changes when it was called; they show that it found the layer on and
  // took its inner branch.
  EXPECT_FLOAT_EQ(anim->getLayerWeight(4), 0.0f);
  EXPECT_EQ(anim->getInteger("AttackIndex"), -1);
  // About another second, longer than the whole wait above, so a punch that started again would
  // have time to raise the count.
  run(1);
  EXPECT_EQ(probe->calls, 1) << "one punch per press";
}

}  // namespace
}  // namespace rr
