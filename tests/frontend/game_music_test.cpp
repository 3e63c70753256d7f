/*
 * Runs GameMusic inside an AudioWorld and checks its cross-fades between scenes, its answer to the
 * music setting and its standstill while the app is out of focus or paused. Each test loads a
 * scene built by musicScene, moves time on with world.run, then reads source volumes and fade
 * levels or measures rendered samples through loudness. The store and the haptics are put in place
 * before a scene loads, because the components in it may need them from their first moment.
 */
#include "frontend/game_music.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../platform/audio/audio_test_support.h"
#include "frontend/game_sfx_controller.h"
#include "haptics/recording_haptics.h"
#include "platform/store/store.h"

namespace rr {
namespace {

// The text in `more` is pasted in front of the Music object, so a caller that passes one must end
// it with a comma or the JSON breaks. The fade is fixed at 1 second, which the run times in the
// tests are chosen around.
std::string musicScene(const std::string& track, const std::string& more = "") {
  return R"({"objects": [)" + more + R"({"name": "Music", "components": [{"type": "GameMusic", "fields": {
      "track": ")" + track + R"(", "audioMixer": "audio/GameMixer.json", "fadeSeconds": 1}}]}]})";
}
const char* kMenu = "audio/music/menu.json";
const char* kArena = "audio/music/arena.json";

struct GameMusicTest : ::testing::Test {
  std::unique_ptr<Store> store = makeMemoryStore();
  RecordingHaptics haptics;
  AudioWorld world;

  void SetUp() override {
    Store::setActive(store.get());
    Haptics::install(&haptics);
  }
  void TearDown() override {
    // These registrations are static and outlive the fixture, so they are cleared here, while the
    // world, a member, still exists.
    GameMusic::instance.reset();
    GameSfxController::Instance.reset();
    Haptics::uninstall(&haptics);
    Store::setActive(nullptr);
  }
  GameMusic& music() {
    EXPECT_TRUE(GameMusic::instance);
    return *GameMusic::instance;
  }
  // Root mean square of the next `seconds` of the mix.
  double loudness(double seconds = 0.1) {
    // The mix is interleaved stereo at 48000 frames a second: 0.1 s is 4800 frames and 9600
    // floats. render counts frames, hence half the vector's size.
    std::vector<float> block(static_cast<size_t>(seconds * 48000) * 2);
    world.audio.render(block.data(), block.size() / 2);
    double sum = 0;
    for (float s : block) sum += double(s) * s;
    return std::sqrt(sum / block.size());
  }
};

TEST_F(GameMusicTest, StaysForTheRunAndCrossFadesToEachScenesTrack) {
  world.load("Menu", musicScene(kMenu));
  GameMusic* first = &music();
  EXPECT_EQ(first->nowPlaying, kMenu);
  ASSERT_TRUE(first->incomingSource() && first->incomingSource()->isPlaying());
  world.run(1.0);
  EXPECT_FLOAT_EQ(first->incomingLevel(), 1.0f);
  // The fade level ends at 1 while the source's volume ends at 0.8, so the two need separate
  // checks.
  EXPECT_FLOAT_EQ(first->incomingSource()->volume, 0.8f);
  AudioSource* menu = first->incomingSource();

  world.load("Arena", musicScene(kArena));
  EXPECT_EQ(&music(), first) << "the first one stays; the arena's handed its track over";
  EXPECT_EQ(music().nowPlaying, kArena);
  AudioSource* arena = music().incomingSource();
  ASSERT_NE(arena, menu);
  // At 0.4 s the 1 s fade is under way and both tracks must be heard. The 0.7 s further down
  // brings the total to 1.1 s, just past its end.
  world.run(0.4);
  EXPECT_TRUE(menu->isPlaying());
  EXPECT_GT(menu->volume, 0.2f) << "both sound half way through";
  EXPECT_GT(arena->volume, 0.2f);
  EXPECT_LT(arena->volume, 0.8f);
  world.run(0.7);
  EXPECT_FALSE(menu->isPlaying()) << "the old track stops once faded out";
  EXPECT_FLOAT_EQ(arena->volume, 0.8f);

  // A restart of the level plays the same track: it goes on where it was.
  const double at = arena->time();
  world.load("Arena", musicScene(kArena));
  EXPECT_EQ(music().incomingSource(), arena);
  EXPECT_GT(arena->time(), at);
  EXPECT_FLOAT_EQ(arena->volume, 0.8f);

  // A scene without music leaves it playing; one that changes its mind mid-fade turns round.
  world.load("Sandbox", R"({"objects": [{"name": "Floor"}]})");
  EXPECT_TRUE(arena->isPlaying());
  world.load("Menu", musicScene(kMenu));
  world.run(0.3);
  // Read before the reload, because the arena track then turns from outgoing to incoming. The
  // tolerance of 0.05 leaves room for the level to move a little during the load.
  const float arenaLevel = music().outgoingLevel();
  world.load("Arena", musicScene(kArena));
  EXPECT_EQ(music().incomingSource(), arena) << "the fading track comes back instead of starting over";
  EXPECT_NEAR(music().incomingLevel(), arenaLevel, 0.05f);
  world.run(1.2);
  EXPECT_FLOAT_EQ(arena->volume, 0.8f);
  EXPECT_FALSE(music().outgoingSource()->isPlaying());
}

TEST_F(GameMusicTest, TheMusicSettingSilencesAndRestoresIt) {
  world.load("Splash", musicScene(kMenu, R"({"name": "Settings", "components": [{"type": "GameSfxController",
      "fields": {"audioMixer": "audio/GameMixer.json"}}]}, )"));
  world.run(1.0);
  EXPECT_GT(loudness(), 0.02);
  GameSfxController& settings = *GameSfxController::Instance;
  settings.ChangeGameMusicState(GameSfxState::Pause);
  // Exact zero is required, so a mix that is only very quiet fails.
  EXPECT_EQ(loudness(), 0.0);
  EXPECT_TRUE(music().incomingSource()->isPlaying()) << "silenced, it keeps time";
  settings.ChangeGameMusicState(GameSfxState::UnPause);
  EXPECT_GT(loudness(), 0.02);
  // Sound effects are a channel apart.
  settings.ChangeGameSoundState(GameSfxState::Pause);
  EXPECT_GT(loudness(), 0.02);
}

TEST_F(GameMusicTest, HoldsStillWhileTheAppIsOutOfFocusOrPaused) {
  world.load("Menu", musicScene(kMenu));
  // Stopping at 0.5 s leaves the 1 s fade unfinished, so a fade that went on while suspended would
  // show in the level.
  world.run(0.5);
  AudioSource* source = music().incomingSource();
  for (int way = 0; way < 2; ++way) {
    const double at = source->time();
    const float level = music().incomingLevel();
    if (way == 0) world.engine.application().setFocus(false);
    else world.engine.application().setPaused(true);
    world.run(1.0);
    EXPECT_DOUBLE_EQ(source->time(), at) << way;
    EXPECT_EQ(loudness(), 0.0) << way;
    EXPECT_FLOAT_EQ(music().incomingLevel(), level) << "the fade waits too";
    if (way == 0) world.engine.application().setFocus(true);
    else world.engine.application().setPaused(false);
    world.run(0.1);
    EXPECT_GT(source->time(), at) << way;
    EXPECT_GT(loudness(), 0.01) << way;
  }
}

}  // namespace
}  // namespace rr
