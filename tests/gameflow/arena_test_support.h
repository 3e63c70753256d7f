#pragma once
// A small mode-1 level for the enemy, level and in-game screen tests: a headless game on
// the shipped assets, scene text made of the pieces below, an ads manager whose one
// network counts the interstitials it is asked for, and the run's values reset around
// each test.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../ads/idle_ads_provider.h"
#include "ads/ads_manager.h"
#include "app/headless.h"
#include "core/log.h"
#include "core/object.h"
#include "frontend/home_loading_with_ad.h"
#include "gameflow/global_values.h"
#include "services/analytics_manager.h"
#include "services/my_remote_config_controller.h"

namespace rr::testing {

// Says whether it has an interstitial, and counts the times it was asked to show one.
class InterstitialProbe : public IdleAdsProvider {
 public:
  struct Counts {
    bool available = true;
    int asked = 0, shown = 0;
  };
  bool available = true;
  int asked = 0, shown = 0;
  InterstitialProbe& operator=(const Counts& c) {
    available = c.available;
    asked = c.asked;
    shown = c.shown;
    return *this;
  }
  bool CheckInterstitialIsAvailable() override {
    ++asked;
    return available;
  }
  bool ShowInterstitialAd(StatusCallback, StatusCallback, StatusCallback) override {
    ++shown;
    return true;
  }
};

// An enemy at `x` along the x axis chasing "Target", with its fists, its health slider
// and the shipped enemy animator; `extra` goes into its components.
inline std::string enemyObject(const std::string& id, float x, int health = 60, const std::string& extra = "") {
  const std::string hp = std::to_string(health);
  return R"({"id": ")" + id + R"(", "name": ")" + id + R"(", "tag": "CanBeGrabbed", "position": [)" +
         std::to_string(x) + R"(, 0.95, 0],
    "components": [
      {"type": "RigidBody", "fields": {"isKinematic": true}},
      {"type": "Animator", "id": ")" + id + R"(Anim", "fields": {"controller": "animation/Brawler.controller.json"}},
      {"type": "NavMeshAgent", "fields": {"baseOffset": 0.95}},
      {"type": "AIController", "fields": {"target": {"ref": "target"}, "enemyanimator": {"ref": ")" + id + R"(Anim"},
        "handL": {"ref": ")" + id + R"(FistL"}, "handR": {"ref": ")" + id + R"(FistR"},
        "healthBar": {"ref": ")" + id + R"(Health"}, "rigidBodyMass": 30}},
      {"type": "AIHandler", "fields": {"sphercastRadius": 2}})" + extra + R"(],
    "children": [
      {"name": "Body", "components": [{"type": "CapsuleCollider", "fields": {"radius": 0.3, "height": 1.8}}]},
      {"name": "Sense", "components": [{"type": "CapsuleCollider", "fields": {"radius": 0.35, "height": 1.9, "isTrigger": true}}]},
      {"name": "FistL", "components": [{"type": "CapsuleCollider", "id": ")" + id + R"(FistL", "enabled": false}]},
      {"name": "FistR", "components": [{"type": "CapsuleCollider", "id": ")" + id + R"(FistR", "enabled": false}]},
      {"name": "Health", "components": [{"type": "Slider", "id": ")" + id + R"(Health",
        "fields": {"minValue": 0, "maxValue": )" + hp + R"(, "value": )" + hp + "}}]}]}";
}

// The registry with the player stand-in and the enemies' parent, the level handler with
// five records of 1 to 5 enemies over the pool `pool` (ids), and the in-game screen.
inline std::string levelObjects(const std::string& pool) {
  return R"(
  {"id": "registry", "name": "Registry", "components": [
     {"type": "GameController", "fields": {"Player": {"ref": "player"}, "Enemies": {"ref": "enemies"}}}]},
  {"id": "levelObject", "name": "Level", "components": [
     {"type": "LevelHandler", "id": "level", "fields": {"player": {"ref": "player"}, "Enemies": [)" + pool + R"(],
       "levels": [{"maxEnemies": 1, "playerStartingPos": {"ref": "start"}}, {"maxEnemies": 2, "playerStartingPos": {"ref": "start"}},
                  {"maxEnemies": 3, "playerStartingPos": {"ref": "start"}}, {"maxEnemies": 4, "playerStartingPos": {"ref": "start"}},
                  {"maxEnemies": 5, "playerStartingPos": {"ref": "start"}}]}}]},
  {"id": "screen", "name": "Screen", "components": [
     {"type": "GameplayUIHandler", "id": "ui", "fields": {"healthSlider": {"ref": "playerHealth"},
       "gameOverPanel": {"ref": "gameOver"}, "gameWinPanel": {"ref": "gameWin"}, "PausePanel": {"ref": "pause"},
       "notifyPanel": {"ref": "notice"}, "loadingPanel": {"ref": "loading"}, "killedEnemyText": {"ref": "killed"},
       "totalEnemyText": {"ref": "total"}, "timer": {"ref": "countdownText"}, "panel": {"ref": "countdown"}}}],
   "children": [
     {"name": "PlayerHealth", "components": [{"type": "Slider", "id": "playerHealth", "fields": {"minValue": 0, "maxValue": 1, "value": 1}}]},
     {"name": "Killed", "components": [{"type": "Text", "id": "killed", "fields": {"text": "-"}}]},
     {"name": "Total", "components": [{"type": "Text", "id": "total", "fields": {"text": "-"}}]},
     {"id": "gameOver", "name": "GameOver", "active": false, "components": [{"type": "LevelFailAnalytics"}]},
     {"id": "gameWin", "name": "GameWin", "active": false, "components": [{"type": "LevelWinAnalytics"}]},
     {"id": "pause", "name": "Pause", "active": false},
     {"id": "notice", "name": "Notice", "active": true},
     {"id": "countdown", "name": "Countdown", "active": false, "children": [
       {"name": "Text", "components": [{"type": "Text", "id": "countdownText"}]}]},
     {"id": "loading", "name": "Loading", "active": false, "components": [
       {"type": "HomeLoadingWithAD", "fields": {"gamePause": {"ref": "pause"}}}]}]},
  {"id": "start", "name": "Start", "position": [3, 0, -4], "rotation": {"euler": [0, 90, 0]}},
  {"id": "player", "name": "Player"},
  {"id": "target", "name": "Target", "position": [0, 0.95, 0]},
  {"name": "Services", "components": [
     {"type": "MyRemoteConfigController"},
     {"type": "AdsManager", "fields": {"accountName": "GooglePlay", "splashSceneSwitch": "Disable"}}]})";
}

class ArenaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetRunValues();
    std::string error;
    ASSERT_TRUE(game_.openAssets(RR_ASSETS_DIR, error)) << error;
    ASSERT_TRUE(game_.openData("", error)) << error;
    GlobalValues::ModeSelection(1);
    GlobalValues::Tutorial(1);
    AnalyticsManager::FirebaseInitialized = true;  // events show in the log
  }
  void TearDown() override { resetRunValues(); }
  static void resetRunValues() {
    GlobalValues::resetProcessValues();
    AnalyticsManager::resetProcessValues();
    MyRemoteConfigController::resetProcessValues();
    HomeLoadingWithAD::resetProcessValues();
  }

  // Loads `objects` (the members of a scene's "objects" array) as the scene "ArenaTest"
  // (build index 0; "Menu", an empty scene, is index 1),
  // with an interstitial network on the ads manager if the scene has one.
  void load(const std::string& objects) {
    // Build index 1 is the menu, as in the game.
    game_.engine().scenes().setBuildList({"ArenaTest", "Menu"});
    game_.scenes().addText("ArenaTest", R"({"objects": [)" + objects + "]}");
    game_.scenes().addText("Menu", R"({"objects": [{"name": "MenuMarker"}]})");
    game_.engine().clock().timeScale = 1;  // as every button that loads a scene leaves it
    ASSERT_TRUE(game_.engine().scenes().loadImmediately("ArenaTest"));
    // The ads manager lives for the run: the probe goes on it once, and starts afresh.
    AdsManager* ads = AdsManager::Instance.get();
    if (ads && !probe_) {
      probe_ = ads->object().addComponent<InterstitialProbe>();
      ads->_adsProviders.emplace_back(probe_.get());
    }
    ads_ = probe_.get();
    if (ads_) *ads_ = InterstitialProbe::Counts{};
  }

  void frame() { game_.engine().frame(kFrame); }
  void run(double seconds) {
    for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5); i < n; ++i) frame();
  }
  Object* find(const std::string& path) { return game_.engine().scenes().activeScene()->find(path); }
  template <class T>
  T& at(const std::string& path) {
    Object* o = find(path);
    EXPECT_NE(o, nullptr) << path;
    T* t = o ? o->getComponent<T>() : nullptr;
    EXPECT_NE(t, nullptr) << path;
    return *t;
  }
  static void levelFinished(bool on) { MyRemoteConfigController::Instance->levelFinishedValue = on; }
  int count(const std::string& line) const {
    int n = 0;
    for (const std::string& t : log_.texts()) n += t == line;
    return n;
  }

  static constexpr double kFrame = 0.02;

  LogCapture log_;
  HeadlessGame game_;
  InterstitialProbe* ads_ = nullptr;
  Ref<InterstitialProbe> probe_;
};

}  // namespace rr::testing
