/*
 * Builds mixers from JSON text and checks how parameter writes become group gains, which calls
 * leave a mixer as it was and which texts are refused. Parameters go in and out in decibels
 * through setFloat and getFloat, while groupGain gives a linear factor that takes in the parent
 * groups. The first two tests each build their own mixer, so neither sees the other's writes.
 */
#include "audio/audio_mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace rr {
namespace {

// Hits sits under Sound and exposes nothing, so it serves both to test inherited gain and as a
// group name that is not a parameter.
std::shared_ptr<AudioMixer> gameMixer() {
  std::string error;
  auto m = AudioMixer::fromText(R"({"groups": [{"name": "Master"},
      {"name": "Sound", "parent": "Master", "exposedVolume": "Sound"},
      {"name": "Hits", "parent": "Sound"},
      {"name": "Music", "parent": "Master", "exposedVolume": "Music", "volume": -6}]})",
                                "test mixer", error);
  EXPECT_TRUE(m) << error;
  return m;
}

TEST(AudioMixer, ExposedParametersSetTheirGroupInDecibels) {
  auto m = gameMixer();
  float db = 99;
  ASSERT_TRUE(m->getFloat("Music", db));
  EXPECT_FLOAT_EQ(db, -6);
  // Listed in the order of the groups in the file.
  EXPECT_EQ(m->exposedParameters(), (std::vector<std::string>{"Sound", "Music"}));

  EXPECT_TRUE(m->setFloat("Sound", -80));
  EXPECT_TRUE(m->getFloat("Sound", db));
  EXPECT_FLOAT_EQ(db, -80);
  // An exact zero: the plain formula would give 10^(-80/20) = 0.0001, so the floor has to be
  // treated as silence.
  EXPECT_EQ(m->groupGain(m->findGroup("Sound")), 0.0f) << "-80 dB is silence";
  EXPECT_EQ(m->groupGain(m->findGroup("Hits")), 0.0f) << "a child of a silent group is silent";
  // 10^(-6/20) is about 0.501. Silencing Sound leaves its sibling Music alone.
  EXPECT_NEAR(m->groupGain(m->findGroup("Music")), 0.501f, 0.001f);

  EXPECT_TRUE(m->setFloat("Sound", 0));
  EXPECT_FLOAT_EQ(m->groupGain(m->findGroup("Hits")), 1.0f);
  EXPECT_TRUE(m->setFloat("Sound", -200));
  m->getFloat("Sound", db);
  EXPECT_FLOAT_EQ(db, -80) << "clamped to the silent floor";
}

TEST(AudioMixer, UnknownNamesAndNonNumbersChangeNothing) {
  auto m = gameMixer();
  EXPECT_FALSE(m->setFloat("Hits", 0)) << "a group that is not exposed is not a parameter";
  EXPECT_FALSE(m->setFloat("Voices", 0));
  EXPECT_FALSE(m->setFloat("Sound", std::numeric_limits<float>::quiet_NaN()));
  // A value no group has, to show that a failed getFloat leaves its output untouched.
  float db = 42;
  EXPECT_FALSE(m->getFloat("Voices", db));
  EXPECT_EQ(db, 42);
  m->getFloat("Sound", db);
  EXPECT_EQ(db, 0);
}

TEST(AudioMixer, RefusesMalformedFiles) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"{", "not valid JSON"},
      {R"({"groups": []})", "at least its master group"},
      {R"({"groups": [{"name": "Master", "parent": "X"}]})", "the master group has no parent"},
      {R"({"groups": [{"name": "Master"}, {"name": "Sound", "parent": "Music"}]})", "parent \"Music\""},
      {R"({"groups": [{"name": "Master"}, {"name": "Master", "parent": "Master"}]})", "duplicate group"},
      {R"({"groups": [{"name": "M", "exposedVolume": "V"}, {"name": "S", "parent": "M", "exposedVolume": "V"}]})",
       "exposed twice"},
      {R"({"groups": [{"name": "Master", "volume": "loud"}]})", "volume: expected a number"},
      {R"({"groups": [{"name": "Master", "colour": 1}]})", "colour: unknown member"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(AudioMixer::fromText(c.text, "m.json", error)) << c.text;
    // Matches part of the message only, so the wording around it may change.
    EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " -> " << error;
  }
}

}  // namespace
}  // namespace rr
