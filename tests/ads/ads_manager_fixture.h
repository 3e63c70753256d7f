#pragma once
// A start scene with an ads manager built from code, a memory store, panel prefabs in a
// temporary assets folder, and two scripted providers in place of the networks. The
// providers keep the contract: each serves a format only while the manager's setting for
// it names its network; only the primary one serves static interstitials.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "../platform/scene/scene_test_support.h"
#include "ads/ads_manager.h"
#include "ads/missing_object_error.h"
#include "core/engine.h"
#include "sdk/remote_config_memory.h"
#include "store/store.h"

namespace rr {

class ScriptedProvider : public Component, public IAdsProvider {
 public:
  NetworkType network = NetworkType::Admob;
  std::vector<std::string>* calls = nullptr;  // shared, "Primary:Initialize"
  double initializedAtReal = -1;

  // What the scripted network holds.
  bool interstitialLoaded = false;
  bool staticLoaded = false;
  bool rewardLoaded = false;
  bool bannerLoaded = false;
  enum class RectFailure { None, MissingObject, Other };
  RectFailure rectFailure = RectFailure::None;

  // Callbacks of the last full-screen show.
  StatusCallback onComplete, onSkipped, onFailed;

  void Initialize() override {
    note("Initialize");
    initializedAtReal = engine().clock().realTime;
  }
  bool ShowBannerAd(StatusCallback, StatusCallback, StatusCallback) override {
    if (!serves(manager().bannerNetworkType)) return false;
    note("ShowBannerAd");
    return true;
  }
  bool ShowInterstitialAd(StatusCallback c, StatusCallback s, StatusCallback f) override {
    if (!CheckInterstitialIsAvailable()) return false;
    note("ShowInterstitialAd");
    keep(c, s, f);
    return true;
  }
  bool ShowStaticInterstitialAd(StatusCallback c, StatusCallback s, StatusCallback f) override {
    if (!CheckStaticInterstitialIsAvailable()) return false;
    note("ShowStaticInterstitialAd");
    keep(c, s, f);
    return true;
  }
  bool ShowRewardedAd(StatusCallback c, StatusCallback s, StatusCallback f) override {
    if (!CheckRewardIsAvailable()) return false;
    note("ShowRewardedAd");
    keep(c, s, f);
    return true;
  }
  void LoadBannerAD() override { note("LoadBannerAD"); }
  void LoadInterstitialAD() override { note("LoadInterstitialAD"); }
  void LoadRewardedAD() override { note("LoadRewardedAD"); }
  void LoadAppOpenAD() override { note("LoadAppOpenAD"); }
  bool CheckRewardIsAvailable() override { return serves(manager().rewardedNetworkType) && rewardLoaded; }
  bool CheckInterstitialIsAvailable() override {
    return serves(manager().interstitialNetworkType) && interstitialLoaded;
  }
  bool CheckStaticInterstitialIsAvailable() override { return network == NetworkType::Admob && staticLoaded; }
  bool CheckBannerIsAvailable() override { return serves(manager().bannerNetworkType) && bannerLoaded; }
  void HideBanner() override { note("HideBanner"); }
  void ShowHideBanner() override { note("ShowHideBanner"); }
  void DestroyBanner() override { note("DestroyBanner"); }
  void LoadRectBanner() override { note("LoadRectBanner"); }
  void ShowRectBanner() override {
    fail("ShowRectBanner");
    note("ShowRectBanner");
  }
  void HideRectBanner() override {
    fail("HideRectBanner");
    note("HideRectBanner");
  }

  // The network closes the shown ad and reports through the kept callback.
  void complete(const std::string& status) {
    if (auto f = std::exchange(onComplete, {})) f(status);
  }

 private:
  AdsManager& manager() const { return *AdsManager::Instance; }
  bool serves(NetworkType setting) const { return setting == network; }
  void note(const std::string& what) {
    if (calls) calls->push_back(object().name() + ":" + what);
  }
  void keep(StatusCallback c, StatusCallback s, StatusCallback f) {
    onComplete = std::move(c);
    onSkipped = std::move(s);
    onFailed = std::move(f);
  }
  void fail(const char* what) {
    if (rectFailure == RectFailure::MissingObject) throw MissingObjectError(std::string(what) + ": banner view is gone");
    if (rectFailure == RectFailure::Other) throw std::runtime_error(std::string(what) + ": network broke");
  }
};

// Scenes made in code: "Splash" holds the manager, the others one marker object each.
class AdsScenes : public SceneSource {
 public:
  std::function<void(AdsManager&)> configure;
  void build(Engine& engine, Scene& scene) override {
    if (scene.name() == "Splash") {
      Object* o = engine.createObject("AdsManager", nullptr, &scene);
      auto* m = o->addComponent<AdsManager>();
      if (configure) configure(*m);
    } else {
      engine.createObject(scene.name() + "Root", nullptr, &scene);
    }
  }
};

class AdsManagerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setConsole(false);
    Store::setActive(store.get());
    RemoteConfigService::setDefaultInstance(&remote);
    assets.write("prefabs/NoRewardNotice.json", R"({"objects": [{"name": "NoRewardNotice"}]})");
    assets.write("prefabs/ConsentDialog.json", R"({"objects": [{"name": "ConsentDialog"}]})");
    assets.write("prefabs/LoadingPanel.json", R"({"objects": [{"name": "LoadingPanel", "active": false}]})");
    assets.write("prefabs/NoInternet.json", R"({"objects": [{"name": "NoInternet", "active": false}]})");
    AdsManager::setProviderFactory([this](Object& owner) {
      std::vector<IAdsProvider*> made;
      for (auto [name, network] : {std::pair{"Primary", NetworkType::Admob}, std::pair{"Mediation", NetworkType::Applovin}}) {
        // Each provider on an object of its own under the manager, so call logs name it.
        Object* holder = Object::create(name, &owner);
        auto* p = holder->addComponent<ScriptedProvider>();
        p->network = network;
        p->calls = &calls;
        made.push_back(p);
      }
      ++factoryRuns;
      return made;
    });
    engine.scenes().setSource(&scenes);
    engine.scenes().setBuildList({"Splash", "Menu", "Game"});
    scenes.configure = [this](AdsManager& m) {
      m.accountName = Account::GooglePlay;
      m.noRewardAdPanel = AssetRef<Prefab>("prefabs/NoRewardNotice.json");
      m.consentDialogue = AssetRef<Prefab>("prefabs/ConsentDialog.json");
      if (configure) configure(m);
    };
  }
  void TearDown() override {
    AdsManager::setProviderFactory({});
    RemoteConfigService::setDefaultInstance(nullptr);
    Store::setActive(nullptr);
    Log::setConsole(true);
  }

  // Loads the start scene; `configure` (set before) stands in for its scene data.
  AdsManager& start() {
    EXPECT_TRUE(engine.scenes().loadImmediately("Splash"));
    AdsManager* m = AdsManager::Instance.get();
    EXPECT_NE(m, nullptr);
    return *m;
  }
  // The loaded event with these remote values (none: the event carries no configuration).
  void loaded(std::map<std::string, std::string> values) {
    remote.setActiveValues(std::move(values));
    AdsManager::Instance->OnFirebaseRemoteConfigLoaded(&remote);
  }
  ScriptedProvider& provider(size_t i) {
    auto& list = AdsManager::Instance->_adsProviders;
    EXPECT_GT(list.size(), i);
    return *dynamic_cast<ScriptedProvider*>(list.at(i).get());
  }
  // Advances whole frames of 0.02 s (game and real time alike at time scale 1).
  void run(double seconds) { engine.run(seconds, 0.02); }
  Object* child(const std::string& name) { return AdsManager::Instance->object().find(name); }

  TempAssets assets;
  std::unique_ptr<Store> store = makeMemoryStore();
  MemoryRemoteConfigService remote;
  AdsScenes scenes;
  std::function<void(AdsManager&)> configure;
  std::vector<std::string> calls;
  int factoryRuns = 0;
  LogCapture log;
  Engine engine;
};

}  // namespace rr
