/*
 * Drives animators through whole engine frames and checks the bones' rotations, the state queries,
 * the events sent to components and the warnings logged. The fixture writes a small set of clips
 * and one two-layer controller into a temporary assets folder and builds a rig with the bones A
 * and B. A test then plays a state or sets a parameter, runs frames of a known length and compares
 * the result with a pose worked out by hand. A new pose shows after a frame has run, not right
 * after play or a setter. The tests at the end build their own worlds for transitions and for
 * controllers that do not load.
 */
#include <gtest/gtest.h>

#include "animation_test_support.h"
#include "core/log.h"
#include "core/time.h"
#include "scene/reflection.h"
#include "scene/scene_file_source.h"

namespace rr {

// Takes the events of the test clips and writes down each call.
class AnimationEventProbe : public Component {
 public:
  // In the order received, with the argument in the text, so one comparison checks order, number
  // and values together.
  std::vector<std::string> calls;
  void Hit() { calls.push_back("Hit"); }
  void Count(int n) { calls.push_back("Count " + std::to_string(n)); }
  void End() { calls.push_back("End"); }
};

// The names registered here are what a clip's "operation" is matched against; the probe gets its
// events through them.
RR_REFLECT(AnimationEventProbe) {
  t.operation("Hit", &AnimationEventProbe::Hit);
  t.operation("Count", &AnimationEventProbe::Count);
  t.operation("End", &AnimationEventProbe::End);
}

namespace {

// A bone's local rotation as its frame steps and its after-frame steps see it.
class PoseWatcher : public Component {
 public:
  // Has to be set before the first frame, since both steps below read through it.
  Transform* bone = nullptr;
  std::vector<Quat> inFrame, afterFrame;

 protected:
  // One entry is added per frame to each list, so index i in both lists belongs to the same frame.
  void onFrame() override { inFrame.push_back(bone->localRotation()); }
  void onAfterFrame() override { afterFrame.push_back(bone->localRotation()); }
};

// Base names no default state and so begins in its first, Idle. "Spin" exists in both layers and
// "Raise" just in Upper, which lets the tests tell a search over the layers from a fixed one.
// Upper starts at weight 0 and is masked to A, although its Raise clip moves B as well.
constexpr const char* kController = R"({
  "parameters": [
    {"name": "Speed", "type": "float", "default": 0.5},
    {"name": "Count", "type": "int", "default": 2},
    {"name": "On", "type": "bool"},
    {"name": "Go", "type": "trigger"},
    {"name": "Rate", "type": "float", "default": 1},
    {"name": "X", "type": "float"}, {"name": "Y", "type": "float"}],
  "layers": [
    {"name": "Base", "states": [
      {"name": "Idle", "clip": "animation/Hold.json"},
      {"name": "Spin", "clip": "animation/Spin.json"},
      {"name": "Once", "clip": "animation/Once.json", "speedParameter": "Rate"},
      {"name": "Mix", "blend1d": {"parameter": "Speed", "motions": [
        {"clip": "animation/Zero.json", "threshold": 0}, {"clip": "animation/Ninety.json", "threshold": 1}]}},
      {"name": "Plane", "blend2d": {"x": "X", "y": "Y", "motions": [
        {"clip": "animation/Zero.json", "position": [0, 0]}, {"clip": "animation/Ninety.json", "position": [0, 1]},
        {"clip": "animation/Raise.json", "position": [1, 0]}]}}]},
    {"name": "Upper", "weight": 0, "mask": ["A"], "states": [
      {"name": "Raise", "clip": "animation/Raise.json"},
      {"name": "Spin", "clip": "animation/Spin.json"}]}]})";

// Each test gets a new fixture and with it a new engine, assets folder and rig, so parameters and
// warnings already given do not carry over.
class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w.write("animation/Hold.json", R"({"length": 1, "loop": true, "bones": [
        {"bone": "A", "rotations": [{"time": 0, "euler": [0, 0, 0]}]},
        {"bone": "B", "rotations": [{"time": 0, "euler": [0, 0, 0]}]}]})");
    // A turns 90 degrees about X over one second.
    w.write("animation/Spin.json", R"({"length": 1, "loop": true, "bones": [
        {"bone": "A", "rotations": [{"time": 0, "euler": [0, 0, 0]}, {"time": 1, "euler": [90, 0, 0]}]}],
        "events": [{"time": 0.25, "operation": "Hit"}, {"time": 0.75, "operation": "Count", "int": 7}]})");
    // Two seconds, not looping, A from 0 to 90 about Y; "End" at the very end.
    w.write("animation/Once.json", R"({"length": 2, "bones": [
        {"bone": "A", "rotations": [{"time": 0, "euler": [0, 0, 0]}, {"time": 2, "euler": [0, 90, 0]}]}],
        "events": [{"time": 2, "operation": "End"}]})");
    // Zero and Ninety have a single key and thus a constant pose, so a blend of them depends on
    // the weights and not on the time. Neither has a track for B.
    w.write("animation/Zero.json", R"({"length": 1, "loop": true, "bones": [
        {"bone": "A", "rotations": [{"time": 0, "euler": [0, 0, 0]}]}]})");
    w.write("animation/Ninety.json", R"({"length": 1, "loop": true, "bones": [
        {"bone": "A", "rotations": [{"time": 0, "euler": [0, 90, 0]}]}]})");
    // Moves B as well as A: the layer test needs that to show the mask, and the blend test to show
    // a bone that just one motion moves.
    w.write("animation/Raise.json", R"({"length": 1, "loop": true, "bones": [
        {"bone": "A", "rotations": [{"time": 0, "euler": [0, 0, 40]}]},
        {"bone": "B", "rotations": [{"time": 0, "euler": [0, 0, 40]}]}]})");
    // Written after the clips it names by path and before the rig that refers to it, so the files
    // are there whenever the controller is loaded.
    w.write("animation/Test.controller.json", kController);
    anim = w.rig("animation/Test.controller.json");
    // rig() hangs each bone below the one before, so B is found at A/B.
    a = &anim->object().find("A")->transform();
    b = &anim->object().find("A/B")->transform();
  }

  Quat rotA() const { return a->localRotation(); }

  AnimationWorld w;
  Animator* anim = nullptr;
  Transform* a = nullptr;
  Transform* b = nullptr;
};

TEST_F(AnimatorTest, ParametersKeepTheirValuesAndStartAtTheirDefaults) {
  EXPECT_FLOAT_EQ(anim->getFloat("Speed"), 0.5f);
  EXPECT_EQ(anim->getInteger("Count"), 2);
  EXPECT_FALSE(anim->getBool("On"));
  // Negative values are kept as given; a parameter has no range, unlike a layer's weight.
  anim->setFloat("Speed", -1.25f);
  anim->setInteger("Count", -4);
  anim->setBool("On", true);
  EXPECT_FLOAT_EQ(anim->getFloat("Speed"), -1.25f);
  EXPECT_EQ(anim->getInteger("Count"), -4);
  EXPECT_TRUE(anim->getBool("On"));
  EXPECT_TRUE(anim->hasParameter("Go"));
  EXPECT_FALSE(anim->hasParameter("Nope"));
}

TEST_F(AnimatorTest, UnknownOrMistypedParametersWarnOnceAndChangeNothing) {
  LogCapture log;
  // Two writes and one read of the unknown name give a single warning; the read answers 0.
  anim->setFloat("Nope", 3);
  anim->setFloat("Nope", 4);
  EXPECT_FLOAT_EQ(anim->getFloat("Nope"), 0.0f);
  EXPECT_EQ(log.count("Animator Rig: no parameter \"Nope\" in animation/Test.controller.json"), 1u) << ::testing::PrintToString(log.texts());
  // The wrong type does not convert: Speed keeps its 0.5, and asking for it as an integer gives 0.
  anim->setBool("Speed", true);
  EXPECT_TRUE(log.contains(LogLevel::Warning, "Animator Rig: parameter \"Speed\" is a float, not a bool"));
  EXPECT_FLOAT_EQ(anim->getFloat("Speed"), 0.5f);
  EXPECT_EQ(anim->getInteger("Speed"), 0);
}

TEST_F(AnimatorTest, PlayByNameLayerAndTimeAndTheStateQueries) {
  EXPECT_EQ(anim->getCurrentStateName(0), "Idle") << "the first state is the default";
  EXPECT_EQ(anim->layerCount(), 2);
  EXPECT_EQ(anim->getLayerIndex("Upper"), 1);

  // Both layers have Spin, but without a layer the search stops at the first match, so Upper stays
  // in Raise.
  anim->play("Spin");  // no layer: the first that has it
  EXPECT_TRUE(anim->isInState(0, "Spin"));
  EXPECT_TRUE(anim->isInState(1, "Raise"));
  // A quarter of the one-second clip: normalized time 0.25 and 0.25 * 90 = 22.5 degrees.
  w.engine.frame(0.25);
  EXPECT_NEAR(anim->getCurrentNormalizedTime(0), 0.25f, 1e-5f);
  EXPECT_LT(angleBetween(rotA(), Quat::euler(22.5f, 0, 0)), 0.01f);

  anim->play("Spin");  // already playing and no time given: keeps going
  EXPECT_NEAR(anim->getCurrentNormalizedTime(0), 0.25f, 1e-5f);
  // The third argument is normalized time, not seconds, and giving it makes a state that is
  // already playing jump.
  anim->play("Spin", 0, 0.5f);
  EXPECT_NEAR(anim->getCurrentNormalizedTime(0), 0.5f, 1e-5f);
  anim->play("Spin", 1, 0.0f);
  EXPECT_TRUE(anim->isInState(1, "Spin"));
  EXPECT_TRUE(anim->isInState(0, "Spin"));

  // A loop counts its passes; a clip that does not loop stops at 1 on its last pose.
  for (int i = 0; i < 8; ++i) w.engine.frame(0.25);
  // The time was set to 0.5, and eight frames of 0.25 s add two passes of the one-second loop. The
  // whole part of 2.5 counts the passes and the rest is the place within the clip.
  EXPECT_NEAR(anim->getCurrentNormalizedTime(0), 2.5f, 1e-4f);
  anim->play("Once");
  EXPECT_FLOAT_EQ(anim->getCurrentNormalizedTime(0), 0.0f);
  // 3 s for a clip of 2 s, so the time would reach 1.5 if it were not held at 1.
  for (int i = 0; i < 12; ++i) w.engine.frame(0.25);
  EXPECT_FLOAT_EQ(anim->getCurrentNormalizedTime(0), 1.0f);
  EXPECT_LT(angleBetween(rotA(), Quat::euler(0, 90, 0)), 0.01f);
}

TEST_F(AnimatorTest, UnknownStatesAndLayersWarnOnceAndChangeNothing) {
  LogCapture log;
  anim->play("Fly");
  anim->play("Fly");
  // Raise exists in layer 1, but a layer given by number is the only one searched.
  anim->play("Raise", 0);
  anim->setLayerWeight(7, 1);
  EXPECT_EQ(anim->getCurrentStateName(0), "Idle");
  EXPECT_EQ(log.count("Animator Rig: no state \"Fly\" of animation/Test.controller.json"), 1u)
      << ::testing::PrintToString(log.texts());
  EXPECT_TRUE(log.contains("Animator Rig: no state \"Raise\" in layer 0 of animation/Test.controller.json"));
  EXPECT_TRUE(log.contains("Animator Rig: no layer 7 in animation/Test.controller.json"));
  // A layer out of range is answered with an empty name and false, so callers can ask without
  // checking layerCount first.
  EXPECT_EQ(anim->getCurrentStateName(9), "");
  EXPECT_FALSE(anim->isInState(9, "Idle"));
}

TEST_F(AnimatorTest, LayerWeightBlendsAndMaskLeavesOtherBonesAlone) {
  // Upper is in Raise from the start, but at weight 0 nothing of it reaches the bones.
  EXPECT_FLOAT_EQ(anim->getLayerWeight(1), 0.0f);
  w.engine.frame(0.02);
  EXPECT_LT(angleBetween(rotA(), Quat::identity()), 0.01f);

  anim->setLayerWeight(1, 1);
  w.engine.frame(0.02);
  // At full weight the upper layer replaces the base pose of A, 0 degrees, by Raise's 40 about Z.
  EXPECT_LT(angleBetween(rotA(), Quat::euler(0, 0, 40)), 0.01f);
  EXPECT_LT(angleBetween(b->localRotation(), Quat::identity()), 0.01f) << "B is outside the layer's mask";

  anim->setLayerWeight(1, 0.5f);
  w.engine.frame(0.02);
  // Halfway between the base layer's 0 and Raise's 40 degrees.
  EXPECT_LT(angleBetween(rotA(), Quat::euler(0, 0, 20)), 0.01f);

  anim->setLayerWeight(1, 4);
  EXPECT_FLOAT_EQ(anim->getLayerWeight(1), 1.0f) << "weights clamp to 0..1";
}

TEST_F(AnimatorTest, BlendTreesMixTheirClipsByParameter) {
  anim->play("Mix");
  // Speed lies in the middle of the thresholds 0 and 1, so Zero and Ninety each count half: 45
  // degrees.
  anim->setFloat("Speed", 0.5f);
  w.engine.frame(0.02);
  EXPECT_LT(angleBetween(rotA(), Quat::euler(0, 45, 0)), 0.01f);
  anim->setFloat("Speed", 5);
  w.engine.frame(0.02);
  EXPECT_LT(angleBetween(rotA(), Quat::euler(0, 90, 0)), 0.01f) << "clamped to the last threshold";

  anim->play("Plane");
  anim->setFloat("X", 0);
  // (0, 1) is exactly Ninety's position, so that motion counts fully and the other two not at all.
  anim->setFloat("Y", 1);
  w.engine.frame(0.02);
  EXPECT_LT(angleBetween(rotA(), Quat::euler(0, 90, 0)), 0.01f);
  // Halfway to "Raise", which also moves B: B's other half is its rest pose.
  anim->setFloat("Y", 0);
  // (0.5, 0) lies on the line from Zero at (0, 0) to Raise at (1, 0). Ninety gets no share, which
  // would otherwise turn A about Y.
  anim->setFloat("X", 0.5f);
  w.engine.frame(0.02);
  EXPECT_LT(angleBetween(rotA(), Quat::euler(0, 0, 20)), 0.01f);
  EXPECT_LT(angleBetween(b->localRotation(), Quat::euler(0, 0, 20)), 0.01f);
}

TEST_F(AnimatorTest, EventsFireOncePerPassAlsoWhenAFrameJumpsOverThem) {
  auto* probe = anim->object().addComponent<AnimationEventProbe>();
  // A second, disabled receiver on the same object. Its list must match the first one's at the end
  // of the frames.
  auto* off = anim->object().addComponent<AnimationEventProbe>();
  off->setEnabled(false);
  anim->play("Spin", 0, 0.0f);
  // 0.2 is still before Hit at 0.25, so nothing has been sent.
  w.engine.frame(0.2);
  EXPECT_TRUE(probe->calls.empty());
  w.engine.frame(0.3);  // 0.2 -> 0.5 jumps over 0.25
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"Hit"}));
  w.engine.frame(0.3);  // -> 0.8
  w.engine.frame(0.2);  // -> 1.0
  // The earlier frames passed 0.75 and sent Count; this one passes 1.25, which is Hit at 0.25 of
  // the second pass.
  w.engine.frame(0.3);  // -> 1.3: the loop wrapped
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"Hit", "Count 7", "Hit"}));
  EXPECT_EQ(off->calls, probe->calls) << "disabled components take events too";

  // One long step over several passes fires each passage, in time order.
  probe->calls.clear();
  // Steps the animator directly, without an engine frame. The stretch holds 1.75, 2.25 and 2.75:
  // Count, Hit, Count.
  anim->step(1.5f);  // 1.3 -> 2.8
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"Count 7", "Hit", "Count 7"}));
}

TEST_F(AnimatorTest, EventAtTheEndOfAClipThatDoesNotLoopFiresOnce) {
  auto* probe = anim->object().addComponent<AnimationEventProbe>();
  anim->play("Once");
  // 3.75 s for a clip of 2 s: the time stays at the end for many frames, and End must not be sent
  // again on them.
  for (int i = 0; i < 15; ++i) w.engine.frame(0.25);
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"End"}));
  // Layer -1 searches the layers as a call without one does. It is written out to reach the time
  // argument, and the explicit 0 plays the finished clip again.
  anim->play("Once", -1, 0.0f);
  for (int i = 0; i < 9; ++i) w.engine.frame(0.25);
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"End", "End"}));
}

TEST_F(AnimatorTest, TimeScaleZeroHoldsEverythingUnlessUnscaled) {
  auto* probe = anim->object().addComponent<AnimationEventProbe>();
  anim->play("Spin", 0, 0.2f);
  w.engine.frame(0.02);
  // 0.22 by now, just before Hit at 0.25, so time that runs on by mistake would also show up as an
  // event.
  const float before = anim->getCurrentNormalizedTime(0);
  Time::setTimeScale(0);
  for (int i = 0; i < 10; ++i) w.engine.frame(0.1);
  EXPECT_FLOAT_EQ(anim->getCurrentNormalizedTime(0), before);
  EXPECT_TRUE(probe->calls.empty());
  anim->unscaledTime = true;
  // Unscaled time takes the full 0.1 s although the scale is 0: from 0.22 to 0.32, across Hit at
  // 0.25.
  w.engine.frame(0.1);
  EXPECT_NEAR(anim->getCurrentNormalizedTime(0), before + 0.1f, 1e-5f);
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"Hit"}));
  Time::setTimeScale(0.5f);
  anim->unscaledTime = false;
  w.engine.frame(0.1);
  // At half scale the 0.1 s frame adds 0.05, on top of the 0.1 from the unscaled frame.
  EXPECT_NEAR(anim->getCurrentNormalizedTime(0), before + 0.15f, 1e-5f);
  // The time scale is static and not part of the fixture, so it has to be put back for the tests
  // that follow.
  Time::setTimeScale(1);
}

TEST_F(AnimatorTest, EventWithoutReceiverWarnsOnce) {
  LogCapture log;
  anim->play("Spin", 0, 0.0f);
  // 3 s are three passes of Spin, so Hit is due three times without a component to take it, and
  // one warning is expected.
  for (int i = 0; i < 12; ++i) w.engine.frame(0.25);
  EXPECT_EQ(log.count("Animator Rig: no component takes event \"Hit\" of animation/Spin.json"), 1u)
      << ::testing::PrintToString(log.texts());
}

TEST_F(AnimatorTest, NegativeSpeedPlaysBackwardsAndStopsAtTheStart) {
  anim->setFloat("Rate", -1);
  // Starts at the end, normalized time 1, because with Rate at -1 the clip runs down towards 0.
  anim->play("Once", -1, 1.0f);
  w.engine.frame(0.25);
  // 0.25 s of a 2 s clip is 0.125, so the time falls to 0.875 and A stands at 0.875 * 90 = 78.75
  // degrees.
  EXPECT_NEAR(anim->getCurrentNormalizedTime(0), 0.875f, 1e-5f);
  EXPECT_LT(angleBetween(rotA(), Quat::euler(0, 78.75f, 0)), 0.01f);
  // 2.5 s is more than the 1.75 s left, so the time would go below 0 if it did not stop at the
  // start.
  for (int i = 0; i < 10; ++i) w.engine.frame(0.25);
  EXPECT_FLOAT_EQ(anim->getCurrentNormalizedTime(0), 0.0f);
  EXPECT_LT(angleBetween(rotA(), Quat::identity()), 0.01f);
}

TEST_F(AnimatorTest, PoseIsWrittenBetweenFrameAndAfterFrameSteps) {
  auto* watcher = anim->object().addComponent<PoseWatcher>();
  watcher->bone = a;
  anim->play("Spin", 0, 0.0f);
  w.engine.frame(0.1);
  w.engine.frame(0.1);
  ASSERT_EQ(watcher->afterFrame.size(), 2u);
  // No pose has been written when the first frame step runs, so the bone is still as it was
  // created. After 0.1 s of Spin it stands at 0.1 * 90 = 9 degrees.
  EXPECT_LT(angleBetween(watcher->inFrame[0], Quat::identity()), 0.01f);
  EXPECT_LT(angleBetween(watcher->afterFrame[0], Quat::euler(9, 0, 0)), 0.01f);
  EXPECT_LT(angleBetween(watcher->inFrame[1], Quat::euler(9, 0, 0)), 0.01f) << "the frame step sees last frame's pose";
  EXPECT_LT(angleBetween(watcher->afterFrame[1], Quat::euler(18, 0, 0)), 0.01f);
}

TEST_F(AnimatorTest, AnimatorsAddedOrDestroyedBetweenFramesStepOrStop) {
  anim->play("Spin", 0, 0.0f);
  w.engine.frame(0.1);
  // Joins after the first animator has had one frame. With two more frames the older one is at 3 *
  // 9 = 27 degrees and this one at 2 * 9 = 18.
  Animator* late = w.rig("animation/Test.controller.json");
  Transform* lateA = &late->object().find("A")->transform();
  late->play("Spin", 0, 0.0f);
  w.engine.frame(0.1);
  w.engine.frame(0.1);
  EXPECT_LT(angleBetween(rotA(), Quat::euler(27, 0, 0)), 0.01f);
  EXPECT_LT(angleBetween(lateA->localRotation(), Quat::euler(18, 0, 0)), 0.01f) << "one made later steps too";
  // The fixture's anim, a and b belong to this object and are not used from here on.
  w.engine.destroy(&anim->object());
  late->setEnabled(false);
  w.engine.frame(0.1);
  EXPECT_LT(angleBetween(lateA->localRotation(), Quat::euler(18, 0, 0)), 0.01f) << "switched off, held";
  // One animator is gone and another switched off by now; a newcomer must still get its step, one
  // frame of 9 degrees.
  Animator* third = w.rig("animation/Test.controller.json");
  third->play("Spin", 0, 0.0f);
  w.engine.frame(0.1);
  EXPECT_LT(angleBetween(third->object().find("A")->transform().localRotation(), Quat::euler(9, 0, 0)), 0.01f)
      << "one made after another was destroyed";
}

TEST_F(AnimatorTest, SceneFilesSetTheControllerAndBindingsCallPlay) {
  SceneFileSource source;
  source.addText("Anim", R"({"objects": [{"name": "Door", "components": [
      {"type": "Animator", "fields": {"controller": "animation/Test.controller.json"}}],
      "children": [{"name": "A"}]}]})");
  source.addText("Missing", R"({"objects": [{"name": "Door", "components": [
      {"type": "Animator", "fields": {"controller": "animation/Nope.controller.json"}}]}]})");
  w.engine.scenes().setSource(&source);
  w.engine.scenes().loadScene("Anim");
  w.engine.frame(0.02);
  auto* door = w.engine.findFirst<Animator>();
  ASSERT_TRUE(door);
  // Makes sure that the animator found is the door's from the scene file, not the rig the fixture
  // built.
  ASSERT_NE(door, anim);
  // Calls the operation by its registered name with a text argument, as a binding in a scene
  // would, rather than through the C++ method.
  EXPECT_TRUE(TypeRegistry::call(*door, "Play", std::string("Spin")));
  EXPECT_TRUE(door->isInState(0, "Spin"));

  // Begins after the first scene, so the messages checked come from loading the second.
  LogCapture log;
  w.engine.scenes().loadScene("Missing");
  w.engine.frame(0.02);
  EXPECT_TRUE(log.contains(LogLevel::Error, "scenes/Missing.json: objects[0].components[0].fields.controller: asset "
                                            "\"animation/Nope.controller.json\" not found"))
      << ::testing::PrintToString(log.texts());
}

TEST(AnimatorTransitionTest, ConditionsTriggersExitTimesAndCrossFades) {
  AnimationWorld w;
  w.write("animation/Hold.json", R"({"length": 1, "loop": true, "bones": [
      {"bone": "A", "rotations": [{"time": 0, "euler": [0, 0, 0]}]}]})");
  w.write("animation/Tilt.json", R"({"length": 1, "loop": true, "bones": [
      {"bone": "A", "rotations": [{"time": 0, "euler": [60, 0, 0]}]}]})");
  // Half a second and not looping, so it reaches normalized time 1, the exit time of the way back
  // to Idle, after 0.5 s.
  w.write("animation/Short.json", R"({"length": 0.5, "bones": [
      {"bone": "A", "rotations": [{"time": 0, "euler": [0, 60, 0]}]}]})");
  // The states form a ring: Idle goes to Tilt while On is true, Tilt to Short on Go with a fade of
  // 0.2 s, and Short to Idle at its end. The two ways without a duration switch at once, with no
  // fade.
  w.write("animation/T.controller.json", R"({
    "parameters": [{"name": "On", "type": "bool"}, {"name": "Go", "type": "trigger"}],
    "layers": [{"name": "Base", "defaultState": "Idle", "states": [
      {"name": "Idle", "clip": "animation/Hold.json",
       "transitions": [{"to": "Tilt", "conditions": [{"parameter": "On", "is": true}]}]},
      {"name": "Tilt", "clip": "animation/Tilt.json",
       "transitions": [{"to": "Short", "duration": 0.2, "conditions": [{"parameter": "Go"}]}]},
      {"name": "Short", "clip": "animation/Short.json", "transitions": [{"to": "Idle", "exitTime": 1}]}]}]})");
  Animator* anim = w.rig("animation/T.controller.json", {"A"});
  Transform& a = anim->object().find("A")->transform();

  w.engine.frame(0.1);
  EXPECT_TRUE(anim->isInState(0, "Idle"));
  anim->setBool("On", true);
  w.engine.frame(0.1);
  // The condition is tested in the frame and not by setBool; the same frame already shows Tilt's
  // pose.
  EXPECT_TRUE(anim->isInState(0, "Tilt"));
  EXPECT_LT(angleBetween(a.localRotation(), Quat::euler(60, 0, 0)), 0.01f);

  anim->setTrigger("Go");
  // The frame that takes the trigger starts the fade at 0, so the next one of 0.1 s is at half of
  // 0.2 s and the third completes it.
  w.engine.frame(0.1);  // the fade starts
  EXPECT_TRUE(anim->isInTransition(0));
  EXPECT_EQ(anim->getNextStateName(0), "Short");
  w.engine.frame(0.1);  // halfway through the fade
  EXPECT_TRUE(anim->isInState(0, "Tilt")) << "during a fade the current state is the one left";
  EXPECT_LT(angleBetween(a.localRotation(), slerp(Quat::euler(60, 0, 0), Quat::euler(0, 60, 0), 0.5f)), 0.01f);
  w.engine.frame(0.1);
  EXPECT_TRUE(anim->isInState(0, "Short"));
  EXPECT_FALSE(anim->isInTransition(0));

  // Short ends, goes back to Idle, Idle to Tilt (On still holds); the trigger was used up.
  for (int i = 0; i < 10; ++i) w.engine.frame(0.1);
  EXPECT_TRUE(anim->isInState(0, "Tilt"));
}

TEST(AnimatorLoadTest, BadControllersAreRefusedNamingFileAndPath) {
  AnimationWorld w;
  // Ok loops and Once does not, which makes them a pair that a blend refuses. Bad has a key at 3
  // in a clip of length 1 and fails by itself.
  w.write("animation/Ok.json", R"({"length": 1, "loop": true, "bones": [{"bone": "A", "rotations": [{"time": 0, "euler": [0, 0, 0]}]}]})");
  w.write("animation/Once.json", R"({"length": 1, "bones": [{"bone": "A", "rotations": [{"time": 0, "euler": [0, 0, 0]}]}]})");
  w.write("animation/Bad.json", R"({"length": 1, "bones": [{"bone": "A", "rotations": [{"time": 3, "euler": [0, 0, 0]}]}]})");
  // A members list without outer braces, put in after "{" by the cases that need a float F and a
  // bool B.
  const std::string p = R"("parameters": [{"name": "F", "type": "float"}, {"name": "B", "type": "bool"}])";
  struct Case {
    std::string text;
    const char* message;
  };
  // A clip that does not load is reported at its place in the controller, followed by the clip's
  // own file and path. Some entries use states without a clip; those are accepted, and the fault
  // lies elsewhere in the text.
  const Case cases[] = {
      {"{" + p + "}", "C.json: missing \"layers\""},
      {R"({"layers": [{"name": "L", "states": [{"name": "S", "clip": "animation/Nope.json"}]}]})",
       "C.json: layers[0].states[0].clip: asset \"animation/Nope.json\" not found"},
      {R"({"layers": [{"name": "L", "states": [{"name": "S", "clip": "animation/Bad.json"}]}]})",
       "C.json: layers[0].states[0].clip: animation/Bad.json: bones[0].rotations[0].time:"},
      {R"({"layers": [{"name": "L", "states": [{"name": "S"}, {"name": "S"}]}]})",
       "C.json: layers[0].states[1].name: state \"S\" is named twice"},
      {R"({"parameters": [{"name": "F", "type": "double"}], "layers": []})", "C.json: parameters[0].type: expected"},
      {"{" + p + R"(, "layers": [{"name": "L", "states": [{"name": "S", "blend1d": {"parameter": "G",
          "motions": [{"clip": "animation/Ok.json", "threshold": 0}]}}]}]})",
       "C.json: layers[0].states[0].blend1d.parameter: no parameter \"G\""},
      {"{" + p + R"(, "layers": [{"name": "L", "states": [{"name": "S", "blend1d": {"parameter": "B",
          "motions": [{"clip": "animation/Ok.json", "threshold": 0}]}}]}]})",
       "C.json: layers[0].states[0].blend1d.parameter: parameter \"B\" has the wrong type"},
      {"{" + p + R"(, "layers": [{"name": "L", "states": [{"name": "S", "blend1d": {"parameter": "F",
          "motions": [{"clip": "animation/Ok.json", "threshold": 1}, {"clip": "animation/Ok.json", "threshold": 0}]}}]}]})",
       "C.json: layers[0].states[0].blend1d.motions[1].threshold: thresholds must increase"},
      {"{" + p + R"(, "layers": [{"name": "L", "states": [{"name": "S", "blend1d": {"parameter": "F",
          "motions": [{"clip": "animation/Ok.json", "threshold": 0}, {"clip": "animation/Once.json", "threshold": 1}]}}]}]})",
       "C.json: layers[0].states[0].blend1d.motions[1]: the motions of a blend must all loop"},
      {"{" + p + R"(, "layers": [{"name": "L", "states": [{"name": "S", "blend2d": {"x": "F", "y": "F",
          "motions": [{"clip": "animation/Ok.json", "position": [0, 0]}, {"clip": "animation/Ok.json", "position": [0, 0]}]}}]}]})",
       "C.json: layers[0].states[0].blend2d.motions[1].position: two motions share this position"},
      {R"({"layers": [{"name": "L", "states": [{"name": "S", "transitions": [{"to": "T", "exitTime": 1}]}]}]})",
       "C.json: layers[0].states[0].transitions[0].to: no state \"T\""},
      {R"({"layers": [{"name": "L", "states": [{"name": "S", "transitions": [{"to": "S"}]}]}]})",
       "C.json: layers[0].states[0].transitions[0]: a transition needs conditions or an exit time"},
      {"{" + p + R"(, "layers": [{"name": "L", "states": [{"name": "S", "transitions": [{"to": "S",
          "conditions": [{"parameter": "B", "equals": 1}]}]}]}]})",
       "C.json: layers[0].states[0].transitions[0].conditions[0]: a bool condition tests"},
      {R"({"layers": [{"name": "L", "mask": [], "states": [{"name": "S"}]}]})", "C.json: layers[0].mask: an empty mask"},
      {R"({"layers": [{"name": "L", "weight": 2, "states": [{"name": "S"}]}]})", "C.json: layers[0].weight: "},
      {R"({"layers": [{"name": "L", "defaultState": "X", "states": [{"name": "S"}]}]})",
       "C.json: layers[0].defaultState: no state \"X\""},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(AnimatorController::fromText(c.text, "C.json", error)) << c.text;
    // Compares the beginning, so a message in the table may stop before the variable part of the
    // error.
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << "got: " << error << "\nfor: " << c.text;
  }
}

TEST(AnimatorLoadTest, AnimatorWithABrokenControllerStaysStill) {
  AnimationWorld w;
  w.write("animation/Broken.controller.json", R"({"layers": 3})");
  // Set up before the rig is made, so the load error is caught whenever the controller is first
  // read.
  LogCapture log;
  Animator* anim = w.rig("animation/Broken.controller.json");
  // play, the setter and the frame all meet the missing controller, yet the notice that the
  // animator stays still is logged once.
  anim->play("Walk");
  anim->setFloat("Speed", 1);
  w.engine.frame(0.02);
  EXPECT_TRUE(log.contains(LogLevel::Error, "animation/Broken.controller.json: layers: expected an array, got number"))
      << ::testing::PrintToString(log.texts());
  EXPECT_EQ(log.count("Animator Rig: controller \"animation/Broken.controller.json\" did not load; the animator "
                      "stays still"),
            1u);
  // Without a controller there is no layer 0 either, so the answer is the empty name, as for a
  // layer out of range.
  EXPECT_EQ(anim->getCurrentStateName(0), "");
}

}  // namespace
}  // namespace rr
