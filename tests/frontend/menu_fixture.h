/*
 * Loads the start scene, then hangs a probe network on its ads manager, so a menu opened later
 * finds its services already running. A test prepares store values or switches, calls openMenu()
 * and drives the game through `menu`. Results are read by object path, from the probe's record,
 * from the log and from the clips sounding. The scene texts tie components together by id, so the
 * ids and the refs to them must change together. Process-wide values are reset before and after
 * each test because they outlive the fixture.
 */
#pragma once
// The menu as the game lays it out, in small: a start scene with the run-long services
// (remote switches, an ads manager with a probe network) and a "Menu" scene with the menu,
// the profile pages, the level panel of six levels, the mode panel, the loading overlay
// and the loading screen. Events are read back from the analytics log lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../ads/idle_ads_provider.h"
#include "../platform/audio/audio_test_support.h"
#include "ads/ads_manager.h"
#include "frontend/home_loading.h"
#include "frontend/loading_ad_panels.h"
#include "frontend/menu_handler.h"
#include "frontend/profile_controller.h"
#include "gameflow/global_values.h"
#include "gameflow/levels_mode2_selection.h"
#include "gameflow/sound_manager.h"
#include "services/analytics_manager.h"
#include "services/my_remote_config_controller.h"
#include "store/store.h"

namespace rr::menu_test {

// A network with every format ready but the banner; it keeps what was asked and the
// callbacks given.
class AdProbe : public IdleAdsProvider {
 public:
  std::vector<std::string> shown;  // "interstitial", "static", "reward"
  // Callbacks of the latest request only; the next one overwrites them. The probe does not call
  // them itself, so an ad stays open until a test calls one to complete, skip or fail it.
  StatusCallback onComplete, onSkipped, onFailed;

  // The three formats differ only in the word recorded, so a test can tell from `shown` which one
  // was asked for and in what order.
  bool ShowInterstitialAd(StatusCallback c, StatusCallback s, StatusCallback f) override { return keep("interstitial", c, s, f); }
  bool ShowStaticInterstitialAd(StatusCallback c, StatusCallback s, StatusCallback f) override { return keep("static", c, s, f); }
  bool ShowRewardedAd(StatusCallback c, StatusCallback s, StatusCallback f) override { return keep("reward", c, s, f); }
  bool CheckRewardIsAvailable() override { return true; }
  bool CheckInterstitialIsAvailable() override { return true; }
  bool CheckStaticInterstitialIsAvailable() override { return true; }

 private:
  bool keep(const char* what, StatusCallback c, StatusCallback s, StatusCallback f) {
    shown.emplace_back(what);
    onComplete = std::move(c);
    onSkipped = std::move(s);
    onFailed = std::move(f);
    // Reports the ad as shown, although its outcome is still to come through the callbacks.
    return true;
  }
};

// SetUp checks that loading this scene sets both Instance values, so the two components have to
// stay in it.
inline const char* kStartScene = R"({"objects": [
  {"name": "Services", "components": [
    {"type": "MyRemoteConfigController"},
    {"type": "AdsManager", "fields": {"accountName": "GooglePlay", "splashSceneSwitch": "Disable"}}]}
]})";

// Gives six JSON objects joined by commas, without the surrounding brackets, with ids "level0" to
// "level5". Each starts with Done and Highlight off, and Number and Lock on.
inline std::string levelButtons() {
  std::string out;
  for (int i = 0; i < 6; ++i) {
    const std::string n = std::to_string(i);
    // The separator goes before each item but the first, so no comma trails, which JSON would
    // reject.
    out += std::string(i ? ", " : "") + R"({"id": "level)" + n + R"(", "name": "Level)" + n + R"(", "children": [
      {"name": "Done", "active": false}, {"name": "Highlight", "active": false}, {"name": "Number"}, {"name": "Lock"}]})";
  }
  return out;
}

// Gives the matching refs, {"ref": "level0"} to {"ref": "level5"}, in the order the Levels list
// gets them. The loop count must equal the one in levelButtons(), or a ref would name an id that
// does not exist or a button would be left out.
inline std::string levelRefs() {
  std::string out;
  for (int i = 0; i < 6; ++i) out += std::string(i ? ", " : "") + R"({"ref": "level)" + std::to_string(i) + R"("})";
  return out;
}

// Refs use "id", while lookups from tests go by "name": the object with id "profilePage" is found
// as "Profile". Many refs point to objects declared further down. The pages other than Main start
// inactive, so what a test sees open was opened by the code under test.
inline std::string menuScene() {
  // The raw string is broken twice to splice in the level lists. The text after levelButtons()
  // starts with a comma, so that function must give at least one object for the JSON to stay
  // valid.
  return R"({"objects": [
  {"name": "Sounds", "components": [
    {"type": "AudioSource"},
    {"type": "SoundManager", "fields": {"playbtnClick": "audio/sounds/click.json", "btnClick": "audio/sounds/play_click.json"}}]},
  {"name": "Canvas", "components": [
    {"type": "MenuHandler", "id": "menu", "fields": {
      "MainMenuPanel": {"ref": "main"}, "ModesPanel": {"ref": "modes"}, "levelsPanel": {"ref": "levels"},
      "exitPanel": {"ref": "exit"}, "profileInuptsPanel": {"ref": "profilePage"}, "homeLoading": {"ref": "homeScreen"},
      "modeLockImage": {"ref": "lock"}, "watchAd": {"ref": "watchAd"}, "toast": {"ref": "toast"},
      "ToastComingSoon": {"ref": "soon"}, "mode3": {"ref": "mode3"},
      "playerName": {"ref": "badgeName"}, "playerIcon": {"ref": "badgeIcon"},
      "playerIcons": ["ui/avatar_0.png", "ui/avatar_1.png", "ui/avatar_2.png", "ui/avatar_3.png"],
      "privacyPolicyAddress": "https://ragdollrumble.example/privacy"}},
    {"type": "ProfileController", "fields": {
      "name": {"ref": "nameField"}, "age": {"ref": "ageField"}, "profilePanel": {"ref": "profilePage"},
      "avatarPanel": {"ref": "avatarPage"}, "congratsPanel": {"ref": "congrats"}, "menuHandler": {"ref": "menu"},
      "selectedObj": [{"ref": "pick0"}, {"ref": "pick1"}, {"ref": "pick2"}, {"ref": "pick3"}]}}],
   "children": [
    {"id": "main", "name": "Main", "children": [
      {"name": "BadgeName", "components": [{"type": "Text", "id": "badgeName"}]},
      {"name": "BadgeIcon", "components": [{"type": "Image", "id": "badgeIcon"}]}]},
    {"id": "modes", "name": "Modes", "active": false, "components": [
      {"type": "ModeSelectionOnEnable", "fields": {"modeLockImage": {"ref": "lock"}, "menuHandler": {"ref": "menu"}}}],
     "children": [
      {"id": "lock", "name": "Lock", "children": [{"id": "watchAd", "name": "WatchAd"}]},
      {"id": "mode3", "name": "Mode3"},
      {"id": "soon", "name": "ComingSoon", "active": false}]},
    {"id": "levels", "name": "Levels", "active": false, "components": [
      {"type": "LevelsMode2Selection", "fields": {"Levels": [)" + levelRefs() + R"(],
        "nextButton": {"ref": "next"}, "homeLoading": {"ref": "homeScreen"}}}],
     "children": [)" + levelButtons() + R"(, {"id": "next", "name": "Next", "active": false}]},
    {"id": "exit", "name": "Exit", "active": false},
    {"id": "profilePage", "name": "Profile", "active": false, "children": [
      {"name": "Name", "components": [{"type": "InputField", "id": "nameField"}]},
      {"name": "Age", "components": [{"type": "InputField", "id": "ageField"}]}]},
    {"id": "avatarPage", "name": "Avatars", "active": false, "children": [
      {"id": "pick0", "name": "Pick0", "active": false}, {"id": "pick1", "name": "Pick1", "active": false},
      {"id": "pick2", "name": "Pick2", "active": false}, {"id": "pick3", "name": "Pick3", "active": false}]},
    {"id": "congrats", "name": "Congrats", "active": false},
    {"id": "toast", "name": "Toast"},
    {"name": "Overlay", "components": [
      {"type": "LoadingAdPanels", "fields": {"loadingPanel": {"ref": "overlayPanel"},
        "texts": [{"ref": "saving"}, {"ref": "starting"}, {"ref": "leaving"}]}}],
     "children": [{"id": "overlayPanel", "name": "Panel", "children": [
       {"id": "saving", "name": "Saving"}, {"id": "starting", "name": "Starting"}, {"id": "leaving", "name": "Leaving"}]}]},
    {"id": "homeScreen", "name": "HomeLoading", "active": false, "components": [{"type": "HomeLoading"}]}]}
]})";
}

class MenuFixture : public ::testing::Test {
 public:
  void SetUp() override {
    Log::setConsole(false);
    // Clears what an earlier test in the same process may have left, before the start scene's
    // components can read it.
    resetRunValues();
    // The memory store is made active before any scene loads, so components that read saved values
    // while starting get this test's own.
    Store::setActive(store.get());
    world.engine.application().setLauncher(&launcher);
    world.engine.scenes().setBuildList({"Splash", "Menu", "Tutorial", "Gameplay1", "Gameplay2", "Game"});
    // Empty scenes are enough as load targets: a test can check which scene became active without
    // building its content. Splash and Menu get their texts through world.load() instead.
    for (const char* scene : {"Tutorial", "Gameplay1", "Gameplay2", "Game"})
      world.scenes.texts[scene] = R"({"objects": []})";
    world.load("Splash", kStartScene);
    // A fatal failure in SetUp makes gtest skip the test body, so later code can use both
    // instances without checking them. TearDown still runs.
    ASSERT_TRUE(AdsManager::Instance);
    ASSERT_TRUE(MyRemoteConfigController::Instance);
    // Added only after the load, because the manager does not exist earlier. The probe sits on the
    // manager's own object, which keeps it alive with the manager; `probe` here is a plain pointer
    // that owns nothing.
    probe = AdsManager::Instance->object().addComponent<AdProbe>();
    AdsManager::Instance->_adsProviders.emplace_back(probe);
    AnalyticsManager::FirebaseInitialized = true;
    // Not the first start, unless a test says so: the profile page stays shut.
    store->setInt(keys::ProfileFirstTimeOpen, 1);
  }
  void TearDown() override {
    resetRunValues();
    // The active store is a raw pointer to a member that dies with the fixture, so it is taken
    // back while the store still exists.
    Store::setActive(nullptr);
    Log::setConsole(true);
  }
  static void resetRunValues() {
    GlobalValues::resetProcessValues();
    AnalyticsManager::resetProcessValues();
    MyRemoteConfigController::resetProcessValues();
    HomeLoading::resetProcessValues();
    LoadingAdPanels::resetProcessValues();
    ProfileController::resetProcessValues();
  }

  // Separate from SetUp so that a test can first change the store or the switches. ASSERT_NE
  // returns from this helper only and does not end the calling test.
  void openMenu() {
    world.load("Menu", menuScene());
    menu = world.engine.findFirst<MenuHandler>();
    ASSERT_NE(menu, nullptr);
  }
  MyRemoteConfigController& switches() { return *MyRemoteConfigController::Instance; }
  // Searches the active scene, so the menu's objects are out of reach once another scene has
  // replaced it. A wrong path throws, which gtest reports as a failure naming the path, instead of
  // a null dereference.
  Object& obj(const std::string& path) {
    Object* o = world.engine.scenes().activeScene()->find(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  // Reads the object's own flag, not its parents': Lock counts as shown even while the Modes page
  // around it is off.
  bool shown(const std::string& path) { return obj(path).activeSelf(); }
  // The analytics events sent so far, in order.
  std::vector<std::string> events() const {
    // Must match the logged text to the last space. A line "Firebase Event Triggered : x" comes
    // back as "x"; lines that merely contain the prefix further in are passed over, since rfind
    // with position 0 matches at the start alone.
    const std::string prefix = "Firebase Event Triggered : ";
    std::vector<std::string> out;
    for (const std::string& line : log.texts())
      if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
    return out;
  }
  // Spells out the same prefix as events(), so a change to the logged wording has to be made in
  // both.
  size_t sent(const std::string& event) const { return log.count("Firebase Event Triggered : " + event); }
  // File names of the clips now playing on the Sounds object, such as "click.json"; empty when it
  // is silent. It goes through obj(), so it throws once the menu scene is gone.
  std::vector<std::string> sounding() {
    std::vector<std::string> names;
    for (const auto& clip : world.audio.clipsPlaying(*obj("Sounds").getComponent<AudioSource>()))
      names.push_back(clip->name());
    return names;
  }
  void run(double seconds) { world.run(seconds); }

  // Members are destroyed in reverse order, so the world, with its engine and scenes, goes first,
  // while the store, launcher and log it may still use exist. Keep `world` below them.
  std::unique_ptr<Store> store = makeMemoryStore();
  RecordingLauncher launcher;
  LogCapture log;
  AudioWorld world;
  AdProbe* probe = nullptr;
  // Set by openMenu() and null before it; the scene owns the object, so the pointer is good only
  // while that menu scene is loaded.
  MenuHandler* menu = nullptr;
};

}  // namespace rr::menu_test
