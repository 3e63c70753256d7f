/*
 * Checks the scene's SoundManager: how it registers itself, which source each call plays on, and
 * whether a repeated call layers or restarts. The fixture loads one scene whose manager refers to
 * a child source per kind of sound, and the tests then look at those sources by path. Clicks and
 * pool sounds add voices to their source, while jingles, punch, star and confetti start their
 * source over. The result panels reach the manager through its static instance, so it must exist
 * before they are switched on.
 */
#include "gameflow/sound_manager.h"

#include <gtest/gtest.h>

#include <set>

#include "../platform/audio/audio_test_support.h"
#include "core/log.h"
#include "gameflow/sound_play_fail.h"
#include "gameflow/sounds_play_win.h"
#include "scene/reflection.h"

namespace rr {
namespace {

// A scene laid out as the game's scenes carry their sounds: the manager with its own
// click source, one child source per kind of sound, and the two result panels.
const char* kSoundScene = R"({"objects": [
  {"id": "sounds", "name": "Sounds", "components": [
    {"type": "AudioSource", "fields": {"output": "audio/GameMixer.json", "outputGroup": "Sound"}},
    {"type": "SoundManager", "id": "manager", "fields": {
      "playerDamageAS": {"ref": "playerDamage"}, "enemyDamageAS": {"ref": "enemyDamage"},
      "enemyChaseAS": {"ref": "chase"},
      "playbtnClick": "audio/sounds/click.json", "btnClick": "audio/sounds/play_click.json",
      "winAudioSource": {"ref": "win"}, "failAudioSource": {"ref": "fail"},
      "playerDamageClips": ["audio/sounds/player_pain_1.json", "audio/sounds/player_pain_2.json",
                            "audio/sounds/player_pain_3.json"],
      "enemyDamageClips": ["audio/sounds/enemy_pain_1.json", "audio/sounds/enemy_pain_2.json"],
      "enemyChasingClips": ["audio/sounds/enemy_chase_1.json", "audio/sounds/enemy_chase_2.json"],
      "punchSound": {"ref": "punch"}, "startSoundSource": {"ref": "star"},
      "confettiSoundSource": {"ref": "confetti"}, "okButnSource": {"ref": "ok"}}}],
   "children": [
    {"id": "playerDamage", "name": "PlayerDamage", "components": [{"type": "AudioSource"}]},
    {"id": "enemyDamage", "name": "EnemyDamage", "components": [{"type": "AudioSource"}]},
    {"id": "chase", "name": "Chase", "components": [{"type": "AudioSource"}]},
    {"id": "win", "name": "Win", "components": [{"type": "AudioSource", "fields": {"clip": "audio/sounds/win_jingle.json"}}]},
    {"id": "fail", "name": "Fail", "components": [{"type": "AudioSource", "fields": {"clip": "audio/sounds/fail_jingle.json"}}]},
    {"id": "punch", "name": "Punch", "components": [{"type": "AudioSource", "fields": {"clip": "audio/sounds/punch.json"}}]},
    {"id": "star", "name": "Star", "components": [{"type": "AudioSource", "fields": {"clip": "audio/sounds/star.json"}}]},
    {"id": "confetti", "name": "Confetti", "components": [{"type": "AudioSource", "fields": {"clip": "audio/sounds/confetti.json"}}]},
    {"id": "ok", "name": "Ok", "components": [{"type": "AudioSource", "fields": {"clip": "audio/sounds/ok_click.json"}}]}]},
  {"name": "WinPanel", "active": false, "components": [{"type": "SoundsPlayWin"}]},
  {"name": "FailPanel", "active": false, "components": [{"type": "SoundPlayFail"}]}
]})";

// Clip names and not paths, one for each voice the source is playing, so a layered clip shows up
// as another entry.
std::vector<std::string> sounding(Audio& audio, const AudioSource& source) {
  std::vector<std::string> names;
  for (const auto& clip : audio.clipsPlaying(source)) names.push_back(clip->name());
  return names;
}

struct SoundManagerTest : ::testing::Test {
  AudioWorld world;
  SoundManager* manager = nullptr;

  void SetUp() override {
    world.load("Level", kSoundScene);
    // The manager registers itself while the scene loads, so the instance can only be read after
    // load.
    manager = SoundManager::instance.get();
    ASSERT_TRUE(manager);
  }
  // The result of find is dereferenced unchecked, so the path must exist in the loaded scene.
  Object& scene(const char* path) { return *world.engine.scenes().activeScene()->find(path); }
  AudioSource& source(const char* path) { return *scene(path).getComponent<AudioSource>(); }
};

TEST_F(SoundManagerTest, TakesItsOwnSourceAndKeepsTheRegistrationAgainstADuplicate) {
  // The scene text sets no `ac`, so the manager must have found the source on its own object.
  EXPECT_EQ(manager->ac.get(), &source("Sounds"));
  Object* second = Object::create("Sounds2");
  second->addComponent<AudioSource>();
  second->addComponent<SoundManager>();
  // A Ref tests false once its object is destroyed, which a raw pointer can't tell. The frame
  // after it lets the destruction take effect.
  Ref<Object> secondRef = second;
  world.engine.frame(0.02);
  EXPECT_FALSE(secondRef) << "the duplicate destroys its own object";
  EXPECT_EQ(SoundManager::instance.get(), manager);
  manager->ButtonSound();
  EXPECT_TRUE(source("Sounds").isPlaying()) << "calls keep going to the first manager";

  // The next scene's manager takes over once this one is gone with its scene.
  world.load("Level2", kSoundScene);
  ASSERT_TRUE(SoundManager::instance);
  // The first manager went with its scene, so the old pointer is only compared here and not
  // followed.
  EXPECT_NE(SoundManager::instance.get(), manager);
  EXPECT_EQ(SoundManager::instance->object().scene()->name(), "Level2");
}

TEST_F(SoundManagerTest, ClicksInTheSameFrameBothSoundWithoutChangingTheClip) {
  manager->ButtonSound();
  manager->PlayButtonSound();
  EXPECT_EQ(sounding(world.audio, source("Sounds")), (std::vector<std::string>{"click.json", "play_click.json"}));
  EXPECT_TRUE(source("Sounds").clip.empty());
  // Called by its registered name with a path as the argument. It adds a third voice and leaves
  // the two clicks playing.
  TypeRegistry::call(*manager, "PlayAnySound", Arg(std::string("audio/sounds/star.json")));
  EXPECT_EQ(world.audio.voiceCount(source("Sounds")), 3);
}

TEST_F(SoundManagerTest, SourceSoundsRestartRatherThanLayer) {
  // The operations are called by name through the registry, so this also fails if one of them is
  // no longer registered.
  const std::pair<const char*, const char*> cases[] = {
      {"GameWin", "Sounds/Win"},        {"GameFail", "Sounds/Fail"},
      {"PunchSoundPlay", "Sounds/Punch"}, {"StarSoundPlay", "Sounds/Star"},
      {"ConfettiSoundPlay", "Sounds/Confetti"},
  };
  for (auto [operation, path] : cases) {
    ASSERT_TRUE(TypeRegistry::call(*manager, operation)) << operation;
    // Moves playback well past the 0.001 allowed below, so the second call has to bring it back to
    // the start.
    world.run(0.06);
    ASSERT_TRUE(TypeRegistry::call(*manager, operation));
    EXPECT_EQ(world.audio.voiceCount(source(path)), 1) << operation;
    EXPECT_LT(source(path).time(), 0.001) << operation << " starts again from the beginning";
  }
  manager->GameWinSoundStop();
  manager->GameFailSoundStop();
  EXPECT_FALSE(source("Sounds/Win").isPlaying());
  EXPECT_FALSE(source("Sounds/Fail").isPlaying());
  // Punch was last started two cases before the end, so 0.12 seconds have passed and its clip is
  // still running.
  EXPECT_TRUE(source("Sounds/Punch").isPlaying()) << "the stops are the jingles' only";
}

TEST_F(SoundManagerTest, PoolsDrawEveryClipAndLayerOnTheirSource) {
  manager->EnemyChaseSound();
  manager->EnemyChaseSound();
  EXPECT_EQ(world.audio.voiceCount(source("Sounds/Chase")), 2) << "a second cry adds on top";

  std::set<std::string> drawn;
  // With three clips and even draws, the chance that 60 rounds miss one is below one in a billion.
  for (int i = 0; i < 60; ++i) {
    manager->PlayerDamageSound();
    for (const std::string& n : sounding(world.audio, source("Sounds/PlayerDamage"))) drawn.insert(n);
    // Clears the voices so that each round reads only the clip it drew itself.
    source("Sounds/PlayerDamage").stop();
  }
  EXPECT_EQ(drawn, (std::set<std::string>{"player_pain_1.json", "player_pain_2.json", "player_pain_3.json"}));
  manager->EnemyDamageSound();
  // An assertion and not an expectation, because the next line reads element 0 of the list.
  ASSERT_EQ(world.audio.voiceCount(source("Sounds/EnemyDamage")), 1);
  EXPECT_EQ(sounding(world.audio, source("Sounds/EnemyDamage"))[0].rfind("enemy_pain_", 0), 0u);
}

TEST_F(SoundManagerTest, ResultPanelsPlayTheirJingleFromTheStartAtEachEnabling) {
  Object& winPanel = scene("WinPanel");
  winPanel.setActive(true);
  EXPECT_TRUE(source("Sounds/Win").isPlaying());
  // Lets the jingle get going, so that a time near zero after switching the panel off and on means
  // a fresh start.
  world.run(0.3);
  winPanel.setActive(false);
  winPanel.setActive(true);
  EXPECT_LT(source("Sounds/Win").time(), 0.001);
  EXPECT_FALSE(source("Sounds/Fail").isPlaying());
  scene("FailPanel").setActive(true);
  EXPECT_TRUE(source("Sounds/Fail").isPlaying());
}

TEST_F(SoundManagerTest, MissingSceneDataIsAnErrorLineNotACrash) {
  LogCapture log;
  // An empty pool has nothing to draw from, so the call must stop at the error line and leave the
  // source silent.
  manager->enemyChasingClips.clear();
  manager->EnemyChaseSound();
  EXPECT_FALSE(source("Sounds/Chase").isPlaying());
  EXPECT_TRUE(log.contains(LogLevel::Error, "SoundManager Sounds: enemyChasingClips is empty"));
  manager->winAudioSource = nullptr;
  manager->GameWin();
  EXPECT_TRUE(log.contains(LogLevel::Error, "SoundManager Sounds: winAudioSource is not set"));

  Object::destroy(&manager->object());
  // The destruction takes effect during this frame, and `manager` must not be used after it.
  world.engine.frame(0.02);
  Object* panel = Object::create("LonePanel");
  // The object is active, so the component is enabled as it is added, and the error is checked
  // without running another frame.
  panel->addComponent<SoundsPlayWin>();
  EXPECT_TRUE(log.contains(LogLevel::Error, "SoundsPlayWin LonePanel: no SoundManager in this scene"));
}

}  // namespace
}  // namespace rr
