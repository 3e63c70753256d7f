#pragma once
// Loading screens under test: scenes from JSON texts built by the real loader, a memory
// store, an analytics double that keeps what was sent, and a start scene with the ads
// manager and the remote switches, served by a probe network that counts interstitials.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../ads/idle_ads_provider.h"
#include "ads/ads_manager.h"
#include "core/engine.h"
#include "core/log.h"
#include "frontend/home_loading.h"
#include "frontend/home_loading_with_ad.h"
#include "frontend/loading_ad_panels.h"
#include "gameflow/global_values.h"
#include "scene/scene_file_source.h"
#include "sdk/analytics_memory.h"
#include "services/analytics_manager.h"
#include "services/my_remote_config_controller.h"
#include "store/store.h"

namespace rr {

// Serves an interstitial whenever `available`; counts the requests it served.
class InterstitialProbe : public IdleAdsProvider {
 public:
  bool available = true;
  int shown = 0;
  bool CheckInterstitialIsAvailable() override { return available; }
  bool ShowInterstitialAd(StatusCallback, StatusCallback, StatusCallback) override {
    if (!available) return false;
    ++shown;
    return true;
  }
};

class LoadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setConsole(false);
    Store::setActive(store.get());
    AnalyticsService::setActive(&analytics);
    resetRun();
    // Events are sent as soon as they are raised, as after the service's start-up.
    AnalyticsManager::FirebaseInitialized = true;
    AnalyticsManager::_canTriggerFirebaseEvent = true;
    engine.scenes().setSource(&scenes);
  }
  void TearDown() override {
    resetRun();
    AnalyticsService::setActive(nullptr);
    Store::setActive(nullptr);
    Log::setConsole(true);
  }
  static void resetRun() {
    GlobalValues::resetProcessValues();
    AnalyticsManager::resetProcessValues();
    MyRemoteConfigController::resetProcessValues();
    HomeLoading::resetProcessValues();
    HomeLoadingWithAD::resetProcessValues();
    LoadingAdPanels::resetProcessValues();
    AdsManager::Instance.reset();
  }

  // The start scene's ads manager and switches (they survive every later load).
  void startServices() {
    scenes.addText("Splash", R"({"objects": [{"name": "Services", "components": [
      {"type": "AdsManager", "fields": {"accountName": "GooglePlay", "splashSceneSwitch": "Disable"}},
      {"type": "MyRemoteConfigController"}]}]})");
    ASSERT_TRUE(engine.scenes().loadImmediately("Splash"));
    ASSERT_TRUE(AdsManager::Instance);
    ASSERT_TRUE(MyRemoteConfigController::Instance);
    ads = AdsManager::Instance->object().addComponent<InterstitialProbe>();
    AdsManager::Instance->_adsProviders.emplace_back(ads);
  }
  MyRemoteConfigController& remote() { return *MyRemoteConfigController::Instance; }

  // Loads `name` from `text` and runs the frame in which its components see their first frame.
  void open(const std::string& name, const std::string& text) {
    scenes.addText(name, text);
    engine.scenes().loadScene(name);
    frame();
    frame();
    ASSERT_EQ(sceneName(), name);
  }
  // A scene with nothing in it: a target of a load.
  void target(const std::string& name) { scenes.addText(name, R"({"objects": [{"name": ")" + name + R"("}]})"); }

  void frame(double seconds = kFrame) { engine.frame(seconds); }
  void run(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += kFrame) frame();
  }
  // Seconds of frames until `done` holds after a frame; -1 when it does not within `limit`.
  double runUntil(const std::function<bool()>& done, double limit) {
    for (double t = kFrame; t < limit + 1e-9; t += kFrame) {
      frame();
      if (done()) return t;
    }
    return -1;
  }

  std::string sceneName() { return engine.scenes().activeSceneName(); }
  Object& find(const std::string& path) {
    Object* o = engine.scenes().activeScene()->find(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  template <class T>
  T& get(const std::string& path) {
    T* c = find(path).getComponent<T>();
    if (!c) throw std::runtime_error("no such component on " + path);
    return *c;
  }
  int adsShown() const { return ads ? ads->shown : 0; }

  static constexpr double kFrame = 0.02;
  std::unique_ptr<Store> store = makeMemoryStore();
  MemoryAnalyticsService analytics;
  SceneFileSource scenes;
  LogCapture log;
  Engine engine;
  InterstitialProbe* ads = nullptr;
};

}  // namespace rr
