/*
 * Exercises GameSfxController, which keeps the sound, music and vibration switches in the store
 * and applies them to the mixer and the haptics. Each test starts it by loading a one-object
 * scene, whereupon it reads the stored values, then calls its methods directly or by name through
 * TypeRegistry. The results are read back from the store, the shared mixer asset, the rendered
 * audio and the recorded haptic presets. The controller outlives scene changes, so a test that
 * needs a fresh one destroys the old one and runs a frame before it loads the start scene again.
 */
#include "frontend/game_sfx_controller.h"

#include <gtest/gtest.h>

#include "../platform/audio/audio_test_support.h"
#include "audio/audio_source.h"
#include "core/log.h"
#include "frontend/argument_out_of_range.h"
#include "haptics/recording_haptics.h"
#include "platform/store/store.h"
#include "scene/reflection.h"

namespace rr {
namespace {

// A start scene holding only the controller, as the game's first scene does.
const char* kSfxStartScene = R"({"objects": [
  {"name": "Settings", "components": [{"type": "GameSfxController", "fields": {"audioMixer": "audio/GameMixer.json"}}]}
]})";

struct ControllerTest : ::testing::Test {
  std::unique_ptr<Store> store = makeMemoryStore();
  RecordingHaptics haptics;
  AudioWorld world;
  std::shared_ptr<AudioMixer> mixer;

  void SetUp() override {
    Store::setActive(store.get());
    Haptics::install(&haptics);
    // This is the same mixer object that the scene's controller gets for this path, so the tests
    // can set it up beforehand and read back what the controller writes.
    mixer = AssetRef<AudioMixer>("audio/GameMixer.json").get();
    ASSERT_TRUE(mixer);
  }
  void TearDown() override { Store::setActive(nullptr); }

  // The controller reads the store while this scene loads, so stored values that a test wants
  // honoured have to be set before the call.
  GameSfxController& start() {
    world.load("Splash", kSfxStartScene);
    EXPECT_TRUE(GameSfxController::Instance);
    return *GameSfxController::Instance;
  }
  float db(const char* parameter) const {
    float v = 123;
    EXPECT_TRUE(mixer->getFloat(parameter, v));
    return v;
  }
};

TEST_F(ControllerTest, FirstStartHasEverythingOnAtUnity) {
  mixer->setFloat("Sound", -30);  // the asset's state before the controller has run
  LogCapture log;
  GameSfxController& c = start();
  EXPECT_EQ(c.gameSoundSfx, GameSfxState::UnPause);
  EXPECT_EQ(c.gameMusicSfx, GameSfxState::UnPause);
  EXPECT_EQ(c.gameVibration, GameSfxState::UnPause);
  EXPECT_TRUE(c._vibrationStatus);
  // The level was put at -30 above, so 0 shows that the controller writes the level at start even
  // when nothing is stored.
  EXPECT_EQ(db("Sound"), 0);
  EXPECT_EQ(db("Music"), 0);
  EXPECT_FALSE(log.contains("Music Paused"));
  EXPECT_TRUE(store->entries().empty()) << "reading writes nothing";
}

TEST_F(ControllerTest, OnlyAStoredOneIsOff) {
  // The rule is equality with 1, neither a range nor zero against non-zero: 0, 2, 3 and -1 all
  // give UnPause and 0 dB, and 1 alone gives Pause and -80 dB.
  struct Case {
    int stored;
    bool on;
  } cases[] = {{0, true}, {1, false}, {2, true}, {3, true}, {-1, true}};
  for (const Case& k : cases) {
    GameSfxController::Instance.reset();
    store->setInt("Sound", k.stored);
    store->setInt("Music", k.stored);
    store->setInt("Vibration", k.stored);
    LogCapture log;
    GameSfxController& c = start();
    const GameSfxState want = k.on ? GameSfxState::UnPause : GameSfxState::Pause;
    EXPECT_EQ(c.gameSoundSfx, want) << k.stored;
    EXPECT_EQ(c.gameMusicSfx, want) << k.stored;
    EXPECT_EQ(c.gameVibration, want) << k.stored;
    EXPECT_EQ(c._vibrationStatus, k.on) << k.stored;
    EXPECT_EQ(db("Sound"), k.on ? 0 : -80) << k.stored;
    EXPECT_EQ(db("Music"), k.on ? 0 : -80) << k.stored;
    EXPECT_EQ(log.contains(LogLevel::Info, "Music Paused"), !k.on) << k.stored;
    // The controller would survive the next load and keep the states of this pass. It is
    // destroyed, and a frame run, so that the next start creates one that reads the new values.
    Object::destroy(&c.object());
    world.engine.frame(0.02);
  }
}

TEST_F(ControllerTest, TogglesStoreOneAndTwoAndSwitchTheMixer) {
  GameSfxController& c = start();
  // A sound playing through the Sound group goes silent and comes back.
  auto* speaker = Object::create("Speaker")->addComponent<AudioSource>();
  speaker->output = AssetRef<AudioMixer>("audio/GameMixer.json");
  speaker->outputGroup = "Sound";
  speaker->loop = true;
  speaker->clip = AssetRef<AudioClip>("audio/sounds/falling.json");
  speaker->play();
  std::vector<float> block(2 * 4800);
  // Gives the peak of the next 0.1 s: 4800 stereo frames in a block of 9600 floats.
  auto loudness = [&] {
    world.audio.render(block.data(), 4800);
    float p = 0;
    for (float s : block) p = std::max(p, std::fabs(s));
    return p;
  };

  // Off is stored as 1 and on as 2, never as 0, which is what an absent key reads as.
  c.ChangeGameSoundState(GameSfxState::Pause);
  EXPECT_EQ(store->getInt("Sound"), 1);
  EXPECT_EQ(db("Sound"), -80);
  EXPECT_EQ(loudness(), 0.0f);
  c.ChangeGameSoundState(GameSfxState::UnPause);
  EXPECT_EQ(store->getInt("Sound"), 2);
  EXPECT_EQ(db("Sound"), 0);
  EXPECT_GT(loudness(), 0.1f);

  c.ChangeGameMusicState(GameSfxState::Pause);
  EXPECT_EQ(store->getInt("Music"), 1);
  EXPECT_EQ(db("Music"), -80);
  EXPECT_EQ(db("Sound"), 0) << "the channels are apart";
  c.ChangeGameMusicState(GameSfxState::UnPause);
  EXPECT_EQ(store->getInt("Music"), 2);
  EXPECT_EQ(db("Music"), 0);

  c.ChangeGameVibrationState(GameSfxState::Pause);
  EXPECT_EQ(store->getInt("Vibration"), 1);
  EXPECT_FALSE(c._vibrationStatus);
  c.ChangeGameVibrationState(GameSfxState::UnPause);
  EXPECT_EQ(store->getInt("Vibration"), 2);
  EXPECT_TRUE(c._vibrationStatus);

  EXPECT_EQ(c.gameSoundSfx, GameSfxState::UnPause) << "the caller keeps the state fields";
  c.ChangeGameSoundState(GameSfxState::Pause);
  EXPECT_EQ(c.gameSoundSfx, GameSfxState::UnPause);

  // Custom values go to the mixer as decibels. The last ChangeGameSoundState call stored 1 for the
  // sound, and that 1 has to be there still after the level moves to -3.
  c.ChangeGameMusicWithCustomValue(-12.5f);
  c.ChangeGameSoundWithCustomValue(-3);
  EXPECT_FLOAT_EQ(db("Music"), -12.5f);
  EXPECT_FLOAT_EQ(db("Sound"), -3);
  EXPECT_EQ(store->getInt("Sound"), 1) << "custom values are not stored";
}

TEST_F(ControllerTest, StatesOutsideTheEnumerationAreRefusedBeforeAnythingChanges) {
  GameSfxController& c = start();
  for (int bad : {0, 3, -1}) {
    for (const char* op : {"ChangeGameSoundState", "ChangeGameMusicState", "ChangeGameVibrationState"}) {
      try {
        // The argument travels as a plain int, so values without an enumerator reach the method.
        // The failure line below it runs only if the call returns without throwing.
        TypeRegistry::call(c, op, Arg(bad));
        ADD_FAILURE() << op << "(" << bad << ") did not throw";
      } catch (const ArgumentOutOfRange& e) {
        EXPECT_EQ(e.paramName(), "state");
        EXPECT_EQ(e.actualValue(), bad);
      }
    }
  }
  // An empty store after nine refused calls shows that the state is checked before the first
  // write.
  EXPECT_TRUE(store->entries().empty());
  EXPECT_EQ(db("Sound"), 0);
  EXPECT_TRUE(c._vibrationStatus);
}

TEST_F(ControllerTest, PresetsPlayOnlyWhileVibrationIsOn) {
  GameSfxController& c = start();
  const std::pair<const char*, HapticPreset> ops[] = {
      {"SelectionVibration", HapticPreset::Selection},    {"SuccessVibration", HapticPreset::Success},
      {"WarningVibration", HapticPreset::Warning},        {"FailureVibration", HapticPreset::Failure},
      {"LightVibration", HapticPreset::LightImpact},      {"MediumVibration", HapticPreset::MediumImpact},
      {"HeavyVibration", HapticPreset::HeavyImpact},      {"RigidVibration", HapticPreset::RigidImpact},
      {"SoftVibration", HapticPreset::SoftImpact},
  };
  // Filled in call order and compared as a whole, so a wrong preset, a missing one and one played
  // twice all fail.
  std::vector<HapticPreset> expected;
  for (auto [op, preset] : ops) {
    ASSERT_TRUE(TypeRegistry::call(c, op)) << op;
    expected.push_back(preset);
  }
  EXPECT_EQ(haptics.played, expected);

  c.ChangeGameVibrationState(GameSfxState::Pause);
  haptics.played.clear();
  for (auto [op, preset] : ops) TypeRegistry::call(c, op);
  EXPECT_TRUE(haptics.played.empty());

  // And after a restart with vibration stored off.
  Object::destroy(&c.object());
  world.engine.frame(0.02);
  // The Pause above left 1 in the store, so this controller starts with vibration off without
  // being told.
  GameSfxController& again = start();
  again.HeavyVibration();
  EXPECT_TRUE(haptics.played.empty());
}

TEST_F(ControllerTest, SurvivesSceneChangesAndACopyMadeMeanwhileRemovesItself) {
  GameSfxController& c = start();
  // Held as a Ref because its truth value tells whether the controller still exists, which a plain
  // reference cannot.
  Ref<GameSfxController> first = &c;
  world.load("Menu", R"({"objects": [{"name": "Canvas"}]})");
  ASSERT_TRUE(first) << "kept across the scene change";
  EXPECT_EQ(GameSfxController::Instance.get(), first.get());
  // Being in the persistent scene is what keeps the controller alive when the active scene is
  // replaced.
  EXPECT_EQ(first->object().scene(), &world.engine.scenes().persistentScene());

  world.load("Splash", kSfxStartScene);  // the start scene entered again
  // The frame gives the second controller's removal time to take effect before the live components
  // are counted.
  world.engine.frame(0.02);
  EXPECT_TRUE(first);
  EXPECT_EQ(GameSfxController::Instance.get(), first.get());
  int live = 0;
  for (Component* c : world.engine.liveComponents()) live += dynamic_cast<GameSfxController*>(c) != nullptr;
  EXPECT_EQ(live, 1) << "no second controller";

  // Once the first is gone, a new one takes the registration.
  Object::destroy(&first->object());
  world.engine.frame(0.02);
  world.load("Splash", kSfxStartScene);
  ASSERT_TRUE(GameSfxController::Instance);
  EXPECT_NE(GameSfxController::Instance.get(), first.get());
}

TEST_F(ControllerTest, WithoutAMixerTheStatesAreStillKept) {
  LogCapture log;
  world.load("Splash", R"({"objects": [{"name": "Settings", "components": [{"type": "GameSfxController"}]}]})");
  GameSfxController& c = *GameSfxController::Instance;
  EXPECT_TRUE(log.contains(LogLevel::Error, "GameSfxController Settings: audioMixer is not set"));
  // The missing mixer costs an error at start but does not block the switch: the choice is still
  // stored and would apply at the next start.
  c.ChangeGameSoundState(GameSfxState::Pause);
  EXPECT_EQ(store->getInt("Sound"), 1);
}

}  // namespace
}  // namespace rr
