#pragma once
// The course under test: a headless game (physics, animation, scripted input, a memory
// store) on an assets folder, scenes from JSON texts built by the real loader, an
// analytics double that keeps what was sent, and optionally a start scene with the ads
// manager and the remote switches, served by a probe network.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "../ads/idle_ads_provider.h"
#include "ads/ads_manager.h"
#include "app/headless.h"
#include "core/log.h"
#include "frontend/home_loading_with_ad.h"
#include "gameflow/game_controller_mode2.h"
#include "gameflow/global_values.h"
#include "gameflow/sound_manager.h"
#include "sdk/analytics_memory.h"
#include "services/analytics_manager.h"
#include "services/my_remote_config_controller.h"

namespace rr::testing {

// Counts the full-screen ads asked for and keeps the completion of the last static one.
class AdProbe : public IdleAdsProvider {
 public:
  int interstitials = 0;
  int statics = 0;
  StatusCallback lastStaticDone;
  bool CheckInterstitialIsAvailable() override { return true; }
  bool CheckStaticInterstitialIsAvailable() override { return true; }
  bool ShowInterstitialAd(StatusCallback, StatusCallback, StatusCallback) override {
    ++interstitials;
    return true;
  }
  bool ShowStaticInterstitialAd(StatusCallback done, StatusCallback, StatusCallback) override {
    ++statics;
    lastStaticDone = std::move(done);
    return true;
  }
};

class CourseTest : public ::testing::Test {
 protected:
  // `assets`: the folder whose project (build list, layers, tags) and files the run uses.
  explicit CourseTest(std::string assets = RR_ASSETS_DIR) : assets_(std::move(assets)) {}

  void SetUp() override {
    Log::setConsole(false);
    std::string error;
    ASSERT_TRUE(game.openAssets(assets_, error)) << error;
    ASSERT_TRUE(game.openData("", error)) << error;
    resetRun();
    AnalyticsService::setActive(&analytics);
    AnalyticsManager::FirebaseInitialized = true;
    AnalyticsManager::_canTriggerFirebaseEvent = true;
  }
  void TearDown() override {
    resetRun();
    AnalyticsService::setActive(nullptr);
    Log::setConsole(true);
  }
  static void resetRun() {
    GlobalValues::resetProcessValues();
    GameControllerMode2::resetProcessValues();
    AnalyticsManager::resetProcessValues();
    MyRemoteConfigController::resetProcessValues();
    HomeLoadingWithAD::resetProcessValues();
    AdsManager::Instance.reset();
    Time::setTimeScale(1);
  }

  // Adds a scene from `text`, in the build list too.
  void add(const std::string& name, const std::string& text) {
    auto list = game.engine().scenes().buildList();
    if (std::find(list.begin(), list.end(), name) == list.end()) {
      list.push_back(name);
      game.engine().scenes().setBuildList(list);
    }
    game.scenes().addText(name, text);
  }

  // A start scene with the ads manager and the remote switches, which survive later loads.
  void startServices() {
    add("Start", R"({"objects": [{"name": "Services", "components": [
      {"type": "AdsManager", "fields": {"accountName": "GooglePlay", "splashSceneSwitch": "Disable",
                                        "internetConnectivityState": true}},
      {"type": "MyRemoteConfigController"}]}]})");
    ASSERT_TRUE(game.engine().scenes().loadImmediately("Start"));
    ASSERT_TRUE(AdsManager::Instance);
    ads = AdsManager::Instance->object().addComponent<AdProbe>();
    AdsManager::Instance->_adsProviders.emplace_back(ads);
  }
  MyRemoteConfigController& remote() { return *MyRemoteConfigController::Instance; }

  // Loads the scene `text` as `name` and runs the frame that gives it its first frame.
  void open(const std::string& name, const std::string& text) {
    add(name, text);
    ASSERT_TRUE(game.engine().scenes().loadImmediately(name)) << name;
    frame();
  }

  void frame() { game.engine().frame(kFrame); }
  void run(double seconds) {
    for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5); i < n; ++i) frame();
  }
  // Frames until `done` holds; false when it does not within `limit` seconds.
  bool runUntil(const std::function<bool()>& done, double limit) {
    for (double t = 0; t < limit; t += kFrame) {
      frame();
      if (done()) return true;
    }
    return false;
  }

  Object& find(const std::string& path) {
    Object* o = game.engine().scenes().activeScene()->find(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  template <class T>
  T& get(const std::string& path) {
    T* c = find(path).getComponent<T>();
    if (!c) throw std::runtime_error("no such component on " + path);
    return *c;
  }
  int prefs(const std::string& key) { return Store::active().getInt(key, -1); }
  bool sent(const std::string& event) const {
    for (const std::string& name : analytics.names())
      if (name == event) return true;
    return false;
  }

  static constexpr double kFrame = 0.02;
  LogCapture log;
  HeadlessGame game;
  MemoryAnalyticsService analytics;
  AdProbe* ads = nullptr;

 private:
  std::string assets_;
};

}  // namespace rr::testing
