/*
 * Feeds small clips written as JSON text to the parser and checks the poses and events that come
 * out, or the error when a clip is refused. The sampling tests take a track from the parsed clip
 * and ask for its rotation or position at a time in seconds, between keys, outside them and across
 * the seam of a loop. The refusal tests rely on errors that begin with the file name and the path
 * of the faulty member. The last test goes through the asset loader instead, where the same error
 * ends up in the log.
 */
#include <gtest/gtest.h>

#include "animation/animation_clip.h"
#include "animation/animator_controller.h"
#include "animation_test_support.h"
#include "core/log.h"

namespace rr {
namespace {

// Returns null after recording the parser's error as a test failure. The file name is just a label
// for messages; no such file is read.
std::shared_ptr<AnimationClip> clipFrom(const std::string& text) {
  std::string error;
  auto clip = AnimationClip::fromText(text, "animation/T.json", error);
  EXPECT_TRUE(clip) << error;
  return clip;
}

TEST(AnimationClipTest, RotationsSlerpBetweenKeysAndHoldTheEnds) {
  auto clip = clipFrom(R"({"length": 2, "bones": [{"bone": "A", "rotations": [
      {"time": 0.5, "euler": [0, 0, 0]}, {"time": 1.5, "euler": [0, 90, 0]}]}]})");
  const auto& track = clip->tracks()[0];
  // Halfway in time is halfway in angle about the same axis: spherical, not linear.
  EXPECT_LT(angleBetween(clip->sampleRotation(track, 1.0f), Quat::euler(0, 45, 0)), 0.01f);
  // A quarter of the way from 0.5 to 1.5, so a quarter of 90 degrees.
  EXPECT_LT(angleBetween(clip->sampleRotation(track, 0.75f), Quat::euler(0, 22.5f, 0)), 0.01f);
  EXPECT_LT(angleBetween(clip->sampleRotation(track, 0.0f), Quat::identity()), 0.01f) << "held before the first key";
  EXPECT_LT(angleBetween(clip->sampleRotation(track, 2.0f), Quat::euler(0, 90, 0)), 0.01f) << "held after the last";
}

TEST(AnimationClipTest, LoopingClipWrapsFromLastKeyToFirst) {
  // The second rotation is given as x, y, z, w: the sine and cosine of 45 degrees, which is 90
  // degrees about Y.
  auto clip = clipFrom(R"({"length": 1, "loop": true, "bones": [{"bone": "A",
      "rotations": [{"time": 0, "euler": [0, 0, 0]}, {"time": 0.5, "rotation": [0, 0.70710678, 0, 0.70710678]}],
      "positions": [{"time": 0.25, "position": [0, 0, 0]}, {"time": 0.75, "position": [2, 0, 0]}]}]})");
  const auto& track = clip->tracks()[0];
  // From the last key at 0.5 to the first key of the next pass at 1.0 takes half a second. 0.75 is
  // its middle, so A is halfway back from 90 to 0.
  EXPECT_LT(angleBetween(clip->sampleRotation(track, 0.75f), Quat::euler(0, 45, 0)), 0.01f);
  // Positions: 0.75 -> 0.25 of the next pass takes half a second; 0.0 is halfway.
  EXPECT_NEAR(clip->samplePosition(track, 0.0f).x, 1.0f, 1e-4f);
  // 0.125 s into the half second from x = 2 back to x = 0 is a quarter of the way: 2 - 0.5 = 1.5.
  EXPECT_NEAR(clip->samplePosition(track, 0.875f).x, 1.5f, 1e-4f);
  EXPECT_NEAR(clip->samplePosition(track, 0.5f).x, 1.0f, 1e-4f);
}

TEST(AnimationClipTest, EventsAreReadWithTheirArgumentsInTimeOrder) {
  auto clip = clipFrom(R"({"length": 1, "events": [
      {"time": 0.8, "operation": "B", "string": "x"}, {"time": 0.2, "operation": "A", "int": 3},
      {"time": 0.5, "operation": "C"}]})");
  // Fatal on failure, because the lines below index three events. The text lists them as B, A, C;
  // sorted by time, 0.2, 0.5 and 0.8, they come out as A, C, B.
  ASSERT_EQ(clip->events().size(), 3u);
  EXPECT_EQ(clip->events()[0].operation, "A");
  EXPECT_EQ(std::get<int>(clip->events()[0].arg), 3);
  // An event without an argument holds monostate, which tells it apart from one given an explicit
  // 0 or an empty string.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(clip->events()[1].arg));
  EXPECT_EQ(std::get<std::string>(clip->events()[2].arg), "x");
}

TEST(AnimationClipTest, BadClipsAreRefusedNamingFileAndPath) {
  struct Case {
    const char* text;
    const char* message;
  };
  // The messages are beginnings, some cut off before the wording ends. Two keys at the same time
  // are refused too, so key times must strictly increase.
  const Case cases[] = {
      {R"({"length": 1, "bones": [)", "animation/T.json: malformed JSON"},
      {R"([])", "animation/T.json: expected a clip object"},
      {R"({"loop": true})", "animation/T.json: missing \"length\""},
      {R"({"length": 0})", "animation/T.json: length: a clip must last at least"},
      {R"({"length": 1, "speed": 2})", "animation/T.json: speed: unknown member"},
      {R"({"length": 1, "bones": [{"bone": "A", "rotations": [{"time": 0.5, "euler": [0, 0, 0]},
          {"time": 0.5, "euler": [1, 0, 0]}]}]})",
       "animation/T.json: bones[0].rotations[1].time: key times must increase"},
      {R"({"length": 1, "bones": [{"bone": "A", "rotations": [{"time": 2, "euler": [0, 0, 0]}]}]})",
       "animation/T.json: bones[0].rotations[0].time: a key time must lie within 0..1"},
      {R"({"length": 1, "bones": [{"bone": "A", "rotations": [{"time": 0, "euler": [0, "x", 0]}]}]})",
       "animation/T.json: bones[0].rotations[0].euler[1]:"},
      {R"({"length": 1, "bones": [{"bone": "A", "rotations": [{"time": 0, "rotation": [0, 0, 0, 0]}]}]})",
       "animation/T.json: bones[0].rotations[0].rotation: a rotation cannot have length 0"},
      {R"({"length": 1, "bones": [{"bone": "A", "rotations": [{"time": 0}]}]})",
       "animation/T.json: bones[0].rotations[0]: a key has either \"euler\" or \"rotation\""},
      {R"({"length": 1, "bones": [{"bone": "A", "rotations": []}]})",
       "animation/T.json: bones[0]: a bone track needs at least one key"},
      {R"({"length": 1, "bones": [{"bone": "A", "positions": [{"time": 0, "position": [0, 0, 0]}]},
          {"bone": "A", "positions": [{"time": 0, "position": [0, 0, 0]}]}]})",
       "animation/T.json: bones[1].bone: bone \"A\" has a track already"},
      {R"({"length": 1, "events": [{"time": 1.5, "operation": "X"}]})",
       "animation/T.json: events[0].time: an event time must lie within 0..1"},
      {R"({"length": 1, "events": [{"time": 0.5, "operation": "X", "int": 1, "float": 2}]})",
       "animation/T.json: events[0]: an event has at most one of"},
      {R"({"length": 1, "events": [{"time": 0.5}]})", "animation/T.json: events[0]: missing \"operation\""},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(AnimationClip::fromText(c.text, "animation/T.json", error)) << c.text;
    // rfind with position 0 can match at the very start and nowhere else, so this asks whether the
    // error begins with the message.
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << "got: " << error << "\nfor: " << c.text;
  }
}

TEST(AnimationClipTest, AssetLoaderRefusesABadFileWithItsPath) {
  AnimationWorld world;
  world.write("animation/Broken.json", R"({"length": 1, "bones": [{"bone": "A", "rotations": [{"time": -1,
      "euler": [0, 0, 0]}]}]})");
  // The capture is in place before get(), which returns null for the refused file and leaves the
  // reason in the log.
  LogCapture log;
  EXPECT_FALSE(AssetRef<AnimationClip>("animation/Broken.json").get());
  EXPECT_TRUE(log.contains(LogLevel::Error, "animation/Broken.json: bones[0].rotations[0].time: a key time must lie within 0..1"))
      << ::testing::PrintToString(log.texts());
}

}  // namespace
}  // namespace rr
