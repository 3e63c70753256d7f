// Both providers against the simulated networks, as a headless run has them: the
// networks' threads stepped by the frame, events handed over by the dispatcher.
#include <gtest/gtest.h>

#include <mutex>

#include "ads/ad_mob_ads_provider.h"
#include "ads/max_ads_provider.h"
#include "ads_provider_support.h"
#include "sdk/ad_activity.h"
#include "sdk/ad_services_desktop.h"

namespace rr {
namespace {

// Builds on the base fixture, then installs DesktopAdServices over its scripted SDKs; the manager,
// engine and log of the base stay in use.
struct DesktopProvidersTest : AdsProviderFixture {
  std::unique_ptr<DesktopAdServices> services;
  std::mutex mutex;
  std::vector<std::string> activity;

  void SetUp() override {
    AdsProviderFixture::SetUp();
    services = std::make_unique<DesktopAdServices>(AdNetworkThread::Mode::Stepped);
    std::string error;
    // The reward at 2 s falls inside a show of 3 s, which leaves about a second in which the test
    // can still find the overlay up.
    nlohmann::json overrides = {{"loadSeconds", 0.5}, {"showSeconds", 3}, {"rewardSeconds", 2}};
    ASSERT_TRUE(services->loadProfile(std::string(RR_ASSETS_DIR) + "/services.json", &overrides, error)) << error;
    services->install();
    // Comes after install(), so events land in the memory service that the test reads back,
    // whatever install() made active.
    AnalyticsService::setActive(&analytics);
    engine->addSystem(services.get());
    // Joins three of the arguments with spaces, giving entries such as "interstitial applovin
    // shown", so a whole sequence can be compared at once.
    AdActivity::setListener([this](const std::string& f, const std::string& n, const std::string& a, bool) {
      std::lock_guard lock(mutex);
      activity.push_back(f + " " + n + " " + a);
    });
  }
  // The listener captures this fixture and must go before it does. The services leave the engine
  // before the base resets it, and are destroyed last, once the engine and its providers are gone.
  void TearDown() override {
    AdActivity::setListener(nullptr);
    engine->removeSystem(services.get());
    AdsProviderFixture::TearDown();
    services.reset();
  }
};

// Interstitials are routed to one network and rewarded ads to the other, so a single manager
// drives both. The order of the halves matters, because attribution records pile up: the
// interstitial is record 0 and the rewarded ad record 1.
TEST_F(DesktopProvidersTest, AMediationInterstitialIsShownClosedAndPaidFor) {
  manager->interstitialNetworkType = NetworkType::Applovin;
  manager->rewardedNetworkType = NetworkType::Admob;
  manager->admobRewardedID = {"reward-0"};
  manager->admobAdPlacement = AdmobAdPlacements::RewardedPlacement;
  manager->isSceneSwitchedForAppOpen = true;
  auto* admob = manager->object().addComponent<AdMobAdsProvider>();
  auto* max = manager->object().addComponent<MaxAdsProvider>();
  manager->_adsProviders = {Ref<IAdsProvider>(admob), Ref<IAdsProvider>(max)};
  admob->Initialize();
  max->Initialize();
  // waitUntil answers -1 on a timeout, so a result of at least 0 means that both ads were loaded
  // within 5 s of game time.
  ASSERT_GE(waitUntil([&] { return manager->CheckInterstitialIsAvailable() && manager->CheckRewardIsAvailable(); }, 5), 0);
  EXPECT_TRUE(log->contains("Google Mobile Ads initialization complete."));
  EXPECT_TRUE(log->contains("MAX Applovin: Interstitial loaded"));

  // The callback delivers an empty string here, so the start value has to be something else to
  // tell a completion from none.
  std::string completed = "not yet";
  manager->ShowInterstitial([&](const std::string& s) { completed = s; });
  // No frame has run since the call, so the overlay must come up within it.
  EXPECT_TRUE(services->mediationNetwork().overlay());
  ASSERT_GE(waitUntil([&] { return completed != "not yet"; }, 10), 0);
  EXPECT_EQ(completed, "");
  EXPECT_EQ(activity, (std::vector<std::string>{"interstitial applovin shown", "interstitial applovin closed"}));

  auto records = services->attribution().records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].source, "applovin_max_sdk");
  EXPECT_DOUBLE_EQ(records[0].revenue, 0.012);
  EXPECT_EQ(records[0].revenueUnit, manager->interstitialAdUnitId);
  EXPECT_TRUE(log->contains("Attribution: ad revenue " + adRevenueJson(records[0])));
  auto events = analytics.names();
  EXPECT_EQ(events, (std::vector<std::string>{"ad_impression"}));

  // The rewarded ad of the primary network pays in micro-units and rewards before closing.
  std::string reward;
  manager->ShowRewardAd([&](const std::string& s) { reward = s; });
  // An empty start value is enough this time, since the rewarded status carries text.
  ASSERT_GE(waitUntil([&] { return !reward.empty(); }, 10), 0);
  EXPECT_EQ(reward, "Rewarded Completed");
  EXPECT_TRUE(services->adNetwork().overlay()) << "the reward comes before the close";
  waitUntil([&] { return !services->adNetwork().overlay(); }, 10);
  records = services->attribution().records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].source, "admob_sdk");
  // Compared with a tolerance, unlike the 0.012 above: 0.02 arrives as 20000 micro-units and has
  // to be converted.
  EXPECT_NEAR(records[1].revenue, 0.02, 1e-7);
  EXPECT_EQ(records[1].revenueNetwork, "Kestrel Exchange");
}

}  // namespace
}  // namespace rr
