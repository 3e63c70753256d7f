// The shipped sounds and mixer: each must load, and each sound must be short, audible and
// unlike the others.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

#include "audio/audio_clip.h"
#include "audio/audio_mixer.h"
#include "audio_test_support.h"
#include "core/log.h"

namespace rr {
namespace {

namespace fs = std::filesystem;

TEST(AudioAssets, EverySoundLoadsShortAudibleAndDistinct) {
  AudioWorld world;
  // Captures what the loader logs, so a clip that fails to load can be reported with its last
  // message.
  LogCapture log;
  std::map<std::string, std::shared_ptr<AudioClip>> clips;
  // Subfolders are not entered, and every entry is expected to load as a clip, so a stray file in
  // this folder fails the test.
  for (const auto& entry : fs::directory_iterator(fs::path(RR_ASSETS_DIR) / "audio" / "sounds")) {
    const std::string path = "audio/sounds/" + entry.path().filename().string();
    auto clip = AssetRef<AudioClip>(path).get();
    // ASSERT, since the lines below use the clip.
    ASSERT_TRUE(clip) << path << ": " << (log.texts().empty() ? "" : log.texts().back());
    EXPECT_GT(clip->length(), 0.02) << path;
    EXPECT_LT(clip->length(), 1.5) << path;
    EXPECT_GT(clip->peak(), 0.2f) << path << " is too quiet to hear";
    clips[path] = clip;
  }
  EXPECT_GE(clips.size(), 15u);
  // b starts just after a, so each pair is compared once and no clip meets itself; 15 clips make
  // 105 comparisons. Samples are compared exactly, so this catches copies, not sounds that are
  // merely alike.
  for (auto a = clips.begin(); a != clips.end(); ++a)
    for (auto b = std::next(a); b != clips.end(); ++b)
      EXPECT_NE(a->second->samples(), b->second->samples()) << a->first << " and " << b->first << " sound the same";
}

TEST(AudioAssets, GameMixerExposesSoundAndMusicAtUnity) {
  AudioWorld world;
  auto mixer = AssetRef<AudioMixer>("audio/GameMixer.json").get();
  ASSERT_TRUE(mixer);
  // Starting at -1 shows that the zeros below were written by getFloat. They are decibels, and 0
  // dB is a gain of 1.
  float sound = -1, music = -1;
  EXPECT_TRUE(mixer->getFloat("Sound", sound));
  EXPECT_TRUE(mixer->getFloat("Music", music));
  EXPECT_EQ(sound, 0);
  EXPECT_EQ(music, 0);
  EXPECT_EQ(AssetRef<AudioMixer>("audio/GameMixer.json").get(), mixer) << "one mixer shared by every reference";
}

TEST(AudioAssets, BadClipFilesAreLoggedAndLoadNothing) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("rr_audio_assets_" + std::to_string(::getpid()));
  fs::create_directories(dir / "audio");
  auto write = [&](const char* name, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // a loader opens it.
    std::ofstream(dir / "audio" / name, std::ios::binary) << bytes;
  };
  write("broken.wav", "RIFF....WAVEjunk");
  write("broken.json", R"({"voices": [{"wave": "kazoo"}]})");
  write("mixer.json", R"({"groups": [{"name": "Master"}]})");
  write("notes.txt", "hello");
  const std::string previous = Assets::root();
  Assets::setRoot(dir.string());
  LogCapture log;
  // The checks are EXPECT so that a failure still reaches the lines that restore the root and
  // delete the folder.
  EXPECT_FALSE(AssetRef<AudioClip>("audio/broken.wav").get());
  EXPECT_TRUE(log.contains(LogLevel::Error, "broken.wav: no format chunk"));
  EXPECT_FALSE(AssetRef<AudioClip>("audio/broken.json").get());
  EXPECT_TRUE(log.contains(LogLevel::Error, "broken.json: voices[0].wave: expected sine, square, triangle, saw or noise"));
  EXPECT_FALSE(AssetRef<AudioClip>("audio/mixer.json").get()) << "a mixer is not a sound";
  EXPECT_FALSE(AssetRef<AudioClip>("audio/notes.txt").get());
  EXPECT_TRUE(log.contains(LogLevel::Error, "notes.txt: not a sound file (.wav or a .json sound recipe)"));
  Assets::setRoot(previous);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace rr
