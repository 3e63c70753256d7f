// What --audio-out hears of a headless run: the menu's music, the music setting, the loop
// point and a cross-fade between scenes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/headless.h"
#include "audio/wav_file.h"
#include "scene/asset_ref.h"
#include "scenario_test_support.h"

namespace rr {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

constexpr int kRate = 48000;

// A scene with the music of `track`, a door to travel through and, for the first one,
// the settings.
std::string scene(const std::string& track, bool settings) {
  std::string s = R"({"objects": [)";
  if (settings)
    s += R"({"name": "Settings", "components": [{"type": "GameSfxController", "fields": {"audioMixer": "audio/GameMixer.json"}}]},)";
  s += R"({"name": "Music", "components": [{"type": "GameMusic", "fields": {"track": ")" + track +
       R"(", "audioMixer": "audio/GameMixer.json", "fadeSeconds": 1}}]},
      {"name": "Door", "components": [{"type": "ScenarioProbe"}]}]})";
  return s;
}

// One sine note held for the whole 4 s loop: a pure tone whose level is easy to follow.
std::string tone(const char* pitch) {
  return std::string(R"({"tempo": 60, "stepsPerBeat": 1, "sampleRate": 22050,
      "instruments": {"sine": {"voices": [{"wave": "sine", "length": 5, "frequency": 440, "attack": 0}], "release": 0, "gain": 0.5}},
      "patterns": {"p": {"steps": 4, "lines": [{"instrument": "sine", "notes": ")") + pitch + R"( - - -"}]}},
      "sequence": ["p"]})";
}

struct Recording {
  WavData wav;
  double rms(double from, double to) const {
    double sum = 0;
    size_t n = 0;
    for (size_t i = frame(from); i < frame(to); ++i, ++n) sum += double(left(i)) * left(i);
    return n ? std::sqrt(sum / n) : 0;
  }
  // Amplitude of one frequency over a window (Goertzel).
  double amplitude(double hz, double from, double to) const {
    const double w = 2 * M_PI * hz / kRate;
    double s1 = 0, s2 = 0;
    const size_t a = frame(from), b = frame(to);
    for (size_t i = a; i < b; ++i) {
      const double s = left(i) + 2 * std::cos(w) * s1 - s2;
      s2 = s1;
      s1 = s;
    }
    return 2 * std::sqrt(s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2) / double(b - a);
  }
  size_t frame(double t) const { return std::min(frames(), static_cast<size_t>(t * kRate)); }
  size_t frames() const { return wav.samples.size() / 2; }
  float left(size_t i) const { return wav.samples[i * 2]; }
};

TEST(AudioOut, HearsTheMenuMusicTheMusicSettingItsLoopAndACrossFade) {
  TempDir dir;
  const fs::path assets = fs::path(dir.path()) / "assets";
  fs::create_directories(assets / "scenes");
  fs::copy(fs::path(RR_ASSETS_DIR) / "audio", assets / "audio", fs::copy_options::recursive);
  dir.file("assets/project.json", R"({"buildList": ["Menu", "ToneA", "ToneB"], "layers": {"Default": 0}, "tags": ["Untagged"]})");
  dir.file("assets/scenes/Menu.json", scene("audio/music/menu.json", true));
  dir.file("assets/scenes/ToneA.json", scene("audio/toneA.json", false));
  dir.file("assets/scenes/ToneB.json", scene("audio/toneB.json", false));
  dir.file("assets/audio/toneA.json", tone("A4"));   // 440 Hz
  dir.file("assets/audio/toneB.json", tone("E5"));   // 659 Hz
  // 0-30.6 s the menu (its loop point at 30 s), music off for a second and on again,
  // then two scene changes.
  const std::string scenario = dir.file("scenario.json", R"({"start": "Menu", "steps": [
      {"run": 30.6},
      {"call": "GameSfxController.ChangeGameMusicState", "arg": 1}, {"run": 1},
      {"call": "GameSfxController.ChangeGameMusicState", "arg": 2}, {"run": 1},
      {"call": "ScenarioProbe.Travel", "arg": "ToneA"}, {"run": 2},
      {"call": "ScenarioProbe.Travel", "arg": "ToneB"}, {"run": 2}]})");

  CommandLine cl;
  cl.mode = CommandLine::Mode::Headless;
  cl.scenario = scenario;
  cl.assetsDir = assets.string();
  cl.dataDir = dir.path() + "/data";
  cl.audioOut = dir.path() + "/out.wav";
  std::ostringstream out, err;
  ASSERT_EQ(runHeadless(cl, out, err), 0) << err.str();

  Recording r;
  std::string bytes, error;
  ASSERT_TRUE(Assets::readFile(cl.audioOut, bytes));
  ASSERT_TRUE(WavFile::decode(bytes, r.wav, error)) << error;
  EXPECT_EQ(r.wav.sampleRate, kRate);
  EXPECT_EQ(r.wav.channels, 2);
  EXPECT_NEAR(r.frames() / double(kRate), 36.6, 0.05) << "the frame's time drives the recording";

  // Not silent; silent exactly while the setting is off; back when it is on.
  EXPECT_GT(r.rms(2, 30), 0.03);
  EXPECT_EQ(r.rms(30.65, 31.6), 0.0);
  EXPECT_GT(r.rms(31.65, 32.6), 0.03);

  // The loop point (30 s after the track started with the first frame) is no step: the
  // sample differences there are within the track's usual range.
  std::vector<float> steps;
  for (size_t i = r.frame(1); i < r.frame(29.5); ++i) steps.push_back(std::fabs(r.left(i + 1) - r.left(i)));
  auto usual = steps.begin() + static_cast<long>(steps.size() * 999 / 1000);
  std::nth_element(steps.begin(), usual, steps.end());
  const size_t seam = r.frame(30);
  float worst = 0;
  for (size_t i = seam - 4; i < seam + 4; ++i) worst = std::max(worst, std::fabs(r.left(i + 1) - r.left(i)));
  EXPECT_LE(worst, *usual);

  // ToneA to ToneB: one falls while the other rises, over the second the fade takes.
  const double full = 0.5 * 0.8;  // the note's gain times the music's volume
  EXPECT_NEAR(r.amplitude(440, 34.0, 34.5), full, 0.02);
  EXPECT_LT(r.amplitude(659.26, 34.0, 34.5), 0.01);
  double lastA = 1, lastB = 0;
  for (double t = 34.65; t < 35.5; t += 0.1) {
    const double a = r.amplitude(440, t, t + 0.1), b = r.amplitude(659.26, t, t + 0.1);
    EXPECT_LT(a, lastA) << t;
    EXPECT_GT(b, lastB) << t;
    EXPECT_GT(a * a + b * b, 0.5 * full * full) << t << ": an even loudness through the fade";
    lastA = a, lastB = b;
  }
  EXPECT_LT(r.amplitude(440, 35.8, 36.5), 0.01);
  EXPECT_NEAR(r.amplitude(659.26, 35.8, 36.5), full, 0.02);
}

TEST(AudioOut, AFileThatCannotBeWrittenIsRefusedBeforeTheRun) {
  TempDir dir;
  CommandLine cl;
  cl.mode = CommandLine::Mode::Headless;
  cl.scenario = testing::testScenario("probe.json");
  cl.assetsDir = testing::testAssets();
  cl.dataDir = dir.path() + "/data";
  cl.audioOut = dir.path() + "/no/such/folder/out.wav";
  std::ostringstream out, err;
  EXPECT_EQ(runHeadless(cl, out, err), 2);
  EXPECT_NE(err.str().find("cannot write"), std::string::npos) << err.str();
  EXPECT_EQ(out.str(), "") << "nothing ran";
}

}  // namespace
}  // namespace rr
