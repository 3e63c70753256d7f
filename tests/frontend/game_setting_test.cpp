/*
 * Drives the GameSetting panel against a live GameSfxController and checks what it shows, stores,
 * mixes and opens. The fixture loads the start scene for the controller and then the menu with two
 * closed panels. A test opens a panel by activating it, which makes it show the current states,
 * then calls its handlers and compares the store, the mixer's decibels and the sprites or slider
 * values. Links go to a recording launcher, so the tests can read the addresses asked for.
 */
#include "frontend/game_setting.h"

#include <gtest/gtest.h>

#include "../platform/audio/audio_test_support.h"
#include "core/log.h"
#include "frontend/argument_out_of_range.h"
#include "haptics/recording_haptics.h"
#include "platform/store/store.h"
#include "scene/reflection.h"

namespace rr {
namespace {

// The menu's settings panel in both shapes, hidden until opened, and the start scene's
// controller made persistent before the menu loads.
const char* kStartScene = R"({"objects": [
  {"name": "Settings", "components": [{"type": "GameSfxController", "fields": {"audioMixer": "audio/GameMixer.json"}}]}
]})";

// Both panels start inactive, so the code that runs on enabling waits until a test activates them.
// The sound slider's onValueChanged points back at its own panel's OnSoundSliderValueChange, which
// gives the slider test its possible re-entry. The first panel names no gameSettingType and is
// used as the button shape.
const char* kMenuScene = R"({"objects": [
  {"id": "panel", "name": "SettingPanel", "active": false, "components": [
    {"type": "GameSetting", "fields": {
      "musicButton": {"ref": "music"}, "soundButton": {"ref": "sound"}, "vibrationButton": {"ref": "vibration"},
      "musicButtonOn": "ui/music_on.png", "musicButtonOff": "ui/music_off.png",
      "soundButtonOn": "ui/sound_on.png", "soundButtonOff": "ui/sound_off.png",
      "vibrationButtonOn": "ui/vibration_on.png", "vibrationButtonOff": "ui/vibration_off.png",
      "privacyPolicyQuartzReefDev": "https://quartzreef.example/privacy",
      "privacyPolicyBrassOwl": "https://brassowl.example/privacy",
      "privacyPolicyStillWaterMobileDev": "https://stillwater.example/privacy",
      "settingPanel": {"ref": "panel"}}}],
   "children": [
     {"id": "music", "name": "Music", "components": [{"type": "Image"}]},
     {"id": "sound", "name": "Sound", "components": [{"type": "Image"}]},
     {"id": "vibration", "name": "Vibration", "components": [{"type": "Image"}]}]},
  {"id": "sliders", "name": "SliderPanel", "active": false, "components": [
    {"type": "GameSetting", "fields": {"gameSettingType": "SliderType",
      "musicSlider": {"ref": "musicS"}, "soundSlider": {"ref": "soundS"}, "vibrationSlider": {"ref": "vibrationS"}}}],
   "children": [
     {"id": "musicS", "name": "Music", "components": [{"type": "Slider", "fields": {"wholeNumbers": true}}]},
     {"id": "soundS", "name": "Sound", "components": [{"type": "Slider", "fields": {"wholeNumbers": true,
       "onValueChanged": [{"target": {"ref": "sliders"}, "operation": "OnSoundSliderValueChange"}]}}]},
     {"id": "vibrationS", "name": "Vibration", "components": [{"type": "Slider", "fields": {"wholeNumbers": true}}]}]}
]})";

struct SettingTest : ::testing::Test {
  std::unique_ptr<Store> store = makeMemoryStore();
  RecordingHaptics haptics;
  RecordingLauncher launcher;
  AudioWorld world;
  GameSfxController* controller = nullptr;
  std::shared_ptr<AudioMixer> mixer;

  // The order matters: the stored music value has to be there before the start scene loads,
  // because the controller reads its states when it starts. The menu comes second, so its panels
  // find the controller already registered. The assertion ends the setup before a null controller
  // would be dereferenced for its mixer.
  void SetUp() override {
    Store::setActive(store.get());
    Haptics::install(&haptics);
    world.engine.application().setLauncher(&launcher);
    store->setInt("Music", 1);  // music was switched off in an earlier run
    world.load("Splash", kStartScene);
    world.load("Menu", kMenuScene);
    controller = GameSfxController::Instance.get();
    ASSERT_TRUE(controller);
    mixer = controller->audioMixer.get();
  }
  void TearDown() override { Store::setActive(nullptr); }

  // The path has to name an object of the active scene, since the result is dereferenced directly.
  // Inactive objects are found too, which is how a closed panel is reached.
  Object& obj(const char* path) { return *world.engine.scenes().activeScene()->find(path); }
  GameSetting& panel(const char* name) { return *obj(name).getComponent<GameSetting>(); }
  // Activation runs the panel's enabling code at once, so the returned panel already shows the
  // current states.
  GameSetting& open(const char* name) {
    obj(name).setActive(true);
    return panel(name);
  }
  const std::string& sprite(const char* path) { return obj(path).getComponent<Image>()->sprite; }
  float slider(const char* path) { return obj(path).getComponent<Slider>()->value(); }
  float db(const char* parameter) {
    // No test expects 123, so a parameter that getFloat leaves unset fails the comparison instead
    // of passing as 0 dB.
    float v = 123;
    mixer->getFloat(parameter, v);
    return v;
  }
};

TEST_F(SettingTest, OpeningShowsTheStoredStatesInEitherShape) {
  open("SettingPanel");
  EXPECT_EQ(sprite("SettingPanel/Music"), "ui/music_off.png");
  EXPECT_EQ(sprite("SettingPanel/Sound"), "ui/sound_on.png");
  EXPECT_EQ(sprite("SettingPanel/Vibration"), "ui/vibration_on.png");
  open("SliderPanel");
  // Sliders and store count differently: a slider is 0 for off and 1 for on, while the store keeps
  // 1 for off and 2 for on. Music was stored as 1 in the setup and gives 0 here. Sound and
  // vibration have nothing stored, which counts as on, and give 1.
  EXPECT_EQ(slider("SliderPanel/Music"), 0);
  EXPECT_EQ(slider("SliderPanel/Sound"), 1);
  EXPECT_EQ(slider("SliderPanel/Vibration"), 1);
}

TEST_F(SettingTest, ButtonsFlipTheChannelStoreItAndShowIt) {
  GameSetting& s = open("SettingPanel");
  // With nothing stored the sound counts as on, so the first press switches it off: 1 in the store
  // and -80 dB. The second press stores 2 and returns the mixer to 0 dB. The state field, the
  // store, the mixer and the sprite must agree after each press.
  s.OnSoundButtonValueChange();
  EXPECT_EQ(controller->gameSoundSfx, GameSfxState::Pause);
  EXPECT_EQ(store->getInt("Sound"), 1);
  EXPECT_EQ(db("Sound"), -80);
  EXPECT_EQ(sprite("SettingPanel/Sound"), "ui/sound_off.png");
  s.OnSoundButtonValueChange();
  EXPECT_EQ(controller->gameSoundSfx, GameSfxState::UnPause);
  EXPECT_EQ(store->getInt("Sound"), 2);
  EXPECT_EQ(db("Sound"), 0);
  EXPECT_EQ(sprite("SettingPanel/Sound"), "ui/sound_on.png");

  s.OnMusicButtonValueChange();  // stored off: this turns it on
  EXPECT_EQ(store->getInt("Music"), 2);
  EXPECT_EQ(db("Music"), 0);
  EXPECT_EQ(sprite("SettingPanel/Music"), "ui/music_on.png");

  s.OnVibrationButtonValueChange();
  EXPECT_EQ(store->getInt("Vibration"), 1);
  EXPECT_EQ(sprite("SettingPanel/Vibration"), "ui/vibration_off.png");
  controller->SuccessVibration();
  controller->HeavyVibration();
  EXPECT_TRUE(haptics.played.empty()) << "with vibration off no preset plays";
}

TEST_F(SettingTest, SlidersWorkAsTapSwitchesEvenWithAValueListener) {
  // The sound slider is also bound to its value change (see the scene): one tap must
  // still flip it exactly once.
  GameSetting& s = open("SliderPanel");
  // If moving the slider inside the handler calls the handler again and that call flips too, the
  // channel ends where it began, with the slider at 1 and the store at 2 instead of 0 and 1.
  s.OnSoundSliderValueChange();
  EXPECT_EQ(slider("SliderPanel/Sound"), 0);
  EXPECT_EQ(controller->gameSoundSfx, GameSfxState::Pause);
  EXPECT_EQ(store->getInt("Sound"), 1);
  EXPECT_EQ(db("Sound"), -80);
  s.OnSoundSliderValueChange();
  EXPECT_EQ(slider("SliderPanel/Sound"), 1);
  EXPECT_EQ(store->getInt("Sound"), 2);
  EXPECT_EQ(db("Sound"), 0);

  s.OnMusicSliderValueChange();
  EXPECT_EQ(slider("SliderPanel/Music"), 1);
  EXPECT_EQ(store->getInt("Music"), 2);
  s.OnVibrationSliderValueChange();
  EXPECT_EQ(slider("SliderPanel/Vibration"), 0);
  EXPECT_FALSE(controller->_vibrationStatus);
}

TEST_F(SettingTest, AccountsGiveTheLinksThatOpen) {
  struct Case {
    MoreGameAccount account;
    const char* moreGames;
    const char* privacy;
  } cases[] = {
      {MoreGameAccount::QuartzReefDev, "market://search?q=pub:Quartz+Reef+Dev", "https://quartzreef.example/privacy"},
      {MoreGameAccount::BrassOwl, "market://search?q=pub:Brass+Owl", "https://brassowl.example/privacy"},
      {MoreGameAccount::StillWaterMobileDev, "market://search?q=pub:Still-water+Mobile+Dev",
       "https://stillwater.example/privacy"},
      {MoreGameAccount::Custom, "market://search?q=pub:Our%20Games&x=1", "https://example.org/p?a=1"},
  };
  GameSetting& s = panel("SettingPanel");
  // This value already holds an escape and an ampersand, and the expected link contains it
  // unchanged. Encoding it again would turn %20 into %2520 and fail the comparison.
  s.customMoreGame = "Our%20Games&x=1";
  s.customPrivacyPolicy = "https://example.org/p?a=1";
  for (const Case& c : cases) {
    // The account is set while the panel is closed and the panel is opened afterwards, so each
    // pass goes through the opening with its own account. Closing it at the end of the pass makes
    // the next setActive(true) a real change.
    s.moreGameAccount = c.account;
    obj("SettingPanel").setActive(true);
    launcher.opened.clear();
    s.MoreGameButton();
    s.PrivacyPolicy();
    EXPECT_EQ(launcher.opened, (std::vector<std::string>{c.moreGames, c.privacy}));
    obj("SettingPanel").setActive(false);
  }
  launcher.opened.clear();
  // Called with the panel closed: the store page depends on the application's identifier, not on
  // the chosen account.
  s.RateUs();
  EXPECT_EQ(launcher.opened,
            std::vector<std::string>{"market://details?id=" + world.engine.application().identifier()});
}

TEST_F(SettingTest, AddressesThatAreNotOneAddressAreNotOpened) {
  LogCapture log;
  GameSetting& s = panel("SettingPanel");
  s.moreGameAccount = MoreGameAccount::Custom;
  s.customMoreGame = "Our Games";  // a space: not a single address
  s.customPrivacyPolicy = "";
  obj("SettingPanel").setActive(true);
  s.MoreGameButton();
  s.PrivacyPolicy();
  EXPECT_TRUE(launcher.opened.empty());
  EXPECT_TRUE(log.contains(LogLevel::Warning, "GameSetting SettingPanel: the privacy policy could not be opened"));
}

TEST_F(SettingTest, ValuesOutsideTheEnumerationsFailTheOpening) {
  LogCapture log;
  GameSetting& s = panel("SettingPanel");
  // The cast makes a value that no enumerator has. The exception it causes while the panel is
  // being enabled does not reach this test: it ends up in the log with the component's and the
  // object's name, and setActive returns normally.
  s.gameSettingType = static_cast<GameSettingType>(7);
  obj("SettingPanel").setActive(true);
  EXPECT_TRUE(log.contains(LogLevel::Error,
                           "GameSetting (SettingPanel) failed in enabled: Specified argument was out of the range of "
                           "valid values. (Parameter 'gameSettingType') Actual value was 7."));
  // The panel is closed and the first field made valid again, so the second opening can fail only
  // on moreGameAccount.
  obj("SettingPanel").setActive(false);
  s.gameSettingType = GameSettingType::ButtonType;
  s.moreGameAccount = static_cast<MoreGameAccount>(4);
  obj("SettingPanel").setActive(true);
  EXPECT_TRUE(log.contains(LogLevel::Error,
                           "GameSetting (SettingPanel) failed in enabled: Specified argument was out of the range of "
                           "valid values. (Parameter 'moreGameAccount') Actual value was 4."));
}

TEST_F(SettingTest, HideClosesThePanel) {
  GameSetting& s = open("SettingPanel");
  // Called by name through the registry, as scene events name their operations, so the
  // registration is tested along with the method.
  ASSERT_TRUE(TypeRegistry::call(s, "HideSettingPanel"));
  EXPECT_FALSE(obj("SettingPanel").activeSelf());
}

TEST_F(SettingTest, WithoutTheControllerEveryControlFails) {
  // The controller lives in the persistent scene and has to be removed by hand. The frame that
  // follows lets the removal take effect before the handlers run. The fixture's controller pointer
  // must not be used after this.
  Object::destroy(&controller->object());
  world.engine.frame(0.02);
  GameSetting& s = panel("SettingPanel");
  for (const char* op : {"OnSoundButtonValueChange", "OnMusicSliderValueChange", "OnVibrationButtonValueChange"})
    EXPECT_THROW(TypeRegistry::call(s, op), std::logic_error) << op;
  // An absent key reads as 0, so this shows that the sound handler threw before it wrote its 1 or
  // 2.
  EXPECT_EQ(store->getInt("Sound"), 0) << "nothing stored";
}

}  // namespace
}  // namespace rr
