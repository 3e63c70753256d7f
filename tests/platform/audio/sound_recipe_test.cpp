/*
 * Parses sound recipes from JSON and checks the samples they render to, and that faulty recipes
 * are refused with an error naming the member at fault. The rendering test places two voices apart
 * in time, so that noise, silence and tone can each be measured in a window of their own.
 */
#include "audio/sound_recipe.h"

#include <gtest/gtest.h>

#include <cmath>

namespace rr {
namespace {

TEST(SoundRecipe, RendersVoicesAtTheirTimesAndIsRepeatable) {
  SoundRecipe r;
  std::string error;
  ASSERT_TRUE(SoundRecipe::parse(R"({"sampleRate": 8000, "voices": [
      {"wave": "square", "start": 0.1, "length": 0.05, "frequency": 400, "attack": 0, "gain": 0.5},
      {"wave": "noise", "start": 0, "length": 0.02, "attack": 0}]})",
                                 r, error))
      << error;
  // The sound ends with its last voice, 0.1 + 0.05 = 0.15 s, which at 8000 samples a second is
  // 1200 samples.
  EXPECT_DOUBLE_EQ(r.length(), 0.15);
  std::vector<float> a = r.render();
  ASSERT_EQ(a.size(), 1200u);
  // Noise in the first 20 ms, silence until the tone starts at 100 ms, a 0.5 square then.
  float early = 0, gap = 0, tone = 0;
  // The noise covers samples 0 to 159 and the tone starts at 800. The windows keep off the noise's
  // end, and the last stops 50 samples before the tone's end, where it fades out.
  for (size_t i = 0; i < 150; ++i) early = std::max(early, std::fabs(a[i]));
  for (size_t i = 170; i < 800; ++i) gap = std::max(gap, std::fabs(a[i]));
  for (size_t i = 800; i < 1150; ++i) tone = std::max(tone, std::fabs(a[i]));
  EXPECT_GT(early, 0.3f);
  EXPECT_EQ(gap, 0.0f);
  EXPECT_NEAR(tone, 0.5f, 1e-6);
  EXPECT_EQ(a, r.render()) << "noise is seeded, so a recipe always sounds the same";
  EXPECT_LT(std::fabs(a.back()), 0.01f) << "voices fade out instead of clicking";
}

TEST(SoundRecipe, RefusesBadRecipesNamingTheMember) {
  // The two rates fail for different reasons: 1e12 is a whole number but far too large, 22050.5 is
  // in reach but not whole. The voice starting at 9 s and lasting 5 s would end at 14 s.
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"[1]", "expected an object"},
      {"{not json", "not valid JSON"},
      {R"({"voices": []})", "voices: expected a non-empty array"},
      {R"({"voices": [{"wave": "sine"}], "tempo": 3})", "tempo: unknown member"},
      {R"({"voices": [{"wave": "organ"}]})", "voices[0].wave"},
      {R"({"voices": [{"frequency": "high"}]})", "voices[0].frequency: expected a number"},
      {R"({"voices": [{"frequency": 20000}]})", "voices[0].frequency"},  // above the 11025 Hz Nyquist limit
      {R"({"voices": [{"start": 9, "length": 5}]})", "voices[0].length: the voice ends after"},
      {R"({"sampleRate": 1e12, "voices": [{}]})", "sampleRate"},
      {R"({"sampleRate": 22050.5, "voices": [{}]})", "sampleRate: expected a whole number"},
      {R"({"voices": [{"gain": -1}]})", "voices[0].gain"},
      {R"({"voices": [{}, 3]})", "voices[1]: expected an object"},
  };
  for (const Case& c : cases) {
    SoundRecipe r;
    std::string error;
    EXPECT_FALSE(SoundRecipe::parse(c.text, r, error)) << c.text;
    // Only a part of the message is looked for, so its wording may grow as long as the member and
    // the reason stay.
    EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " -> " << error;
  }
}

}  // namespace
}  // namespace rr
