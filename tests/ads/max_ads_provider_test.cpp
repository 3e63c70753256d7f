/*
 * Drives the mediation-based ads provider against a recorded fake of the ad SDK. A test sets the
 * manager's fields, calls start(), raises SDK events from another thread and then runs frames,
 * since the provider acts on those events in a later frame. The results are read from the recorded
 * SDK calls, the log, the manager's flags and the analytics and attribution records. Which formats
 * the provider serves is settled at start-up, so network choices must be made before start().
 */
#include "ads/max_ads_provider.h"

#include <gtest/gtest.h>

#include "ads_provider_support.h"

namespace rr {
namespace {

// The unit ids are single letters so that a recorded call reads like "loadInterstitial I".
// Interstitial and rewarded ads belong to this provider by default; a test that needs app-open or
// banner ads assigns them itself before start().
struct MaxTest : AdsProviderFixture {
  MaxAdsProvider* provider = nullptr;

  void SetUp() override {
    AdsProviderFixture::SetUp();
    provider = manager->object().addComponent<MaxAdsProvider>();
    manager->_adsProviders.emplace_back(provider);
    manager->maxSdkKey = "key";
    manager->interstitialAdUnitId = "I";
    manager->rewardedAdUnitId = "R";
    manager->appOpenAdUnitId = "A";
    manager->bannerAdUnitId = "B";
    manager->mRecAdUnitId = "M";
    manager->interstitialNetworkType = NetworkType::Applovin;
    manager->rewardedNetworkType = NetworkType::Applovin;
    // Marks the start-up scene switch as already done, so a loaded app-open ad is not shown by
    // itself; the start-up test sets this back to false.
    manager->isSceneSwitchedForAppOpen = true;
  }

  // Initialize only begins the SDK's start; the loads follow its completion, and the frame lets
  // the posted handler run.
  void start() {
    provider->Initialize();
    mediation.completeInitialize();
    frames(1);
  }
  MediationAdInfo info(const std::string& unit, const char* format, double revenue = 0.01) {
    return {unit, format, "Marlow Media", "np", "", revenue};
  }
};

// The wait doubles with each failure and stops growing at the sixth: 2, 4, 8, 16, 32, 64, and then
// 64 again where doubling would give 128.
TEST_F(MaxTest, SevenInterstitialLoadFailuresRetryUpToSixtyFourSeconds) {
  start();
  ASSERT_EQ(mediation.count("loadInterstitial I"), 1u);
  std::vector<double> waits;
  for (int i = 0; i < 7; ++i) {
    // Counted before the failure is raised, so the wait ends at the retry this failure causes and
    // not at an earlier load.
    const size_t loads = mediation.count("loadInterstitial I");
    runOnOtherThread([&] {
      mediation.interstitialEvents.onAdLoadFailed.raise("I", {MediationErrorCode::NoFill, "no fill"});
    });
    waits.push_back(waitUntil([&] { return mediation.count("loadInterstitial I") > loads; }));
  }
  const std::vector<double> wanted{2, 4, 8, 16, 32, 64, 64};
  for (size_t i = 0; i < wanted.size(); ++i) EXPECT_NEAR(waits[i], wanted[i], 0.05) << "retry " << i + 1;
  EXPECT_TRUE(log->contains("MAX Applovin: Interstitial failed to load with error code: NoFill"));
  runOnOtherThread([&] { mediation.interstitialEvents.onAdLoaded.raise("I", info("I", "INTER")); });
  frames(1);
  // A successful load sets the attempt count back to zero, so the next failure starts again from
  // the shortest wait.
  EXPECT_EQ(provider->_interstitialRetryAttempt, 0);
}

// Show, hide, one second, onComplete; then a failed reload, one second, onFailed. The callbacks of
// a show stay stored after it completes, so a single show can report both.
TEST_F(MaxTest, CallbacksComeASecondAfterTheHideAndAfterALaterFailedLoad) {
  start();
  mediation.setReady("interstitial", "I", true);
  std::vector<std::pair<std::string, double>> got;
  // The text passed to the callback is appended to its name, so a bare "complete" also proves that
  // the text was empty.
  ASSERT_TRUE(provider->ShowInterstitialAd([&](const std::string& s) { got.push_back({"complete" + s, now()}); }, {},
                                           [&](const std::string& s) { got.push_back({"failed" + s, now()}); }));
  // The flag drops with the show and comes back with the delayed callback, which keeps app-open
  // ads away in between.
  EXPECT_FALSE(manager->isReadyToShowAppOpen);
  EXPECT_EQ(mediation.count("showInterstitial I"), 1u);
  runOnOtherThread([&] { mediation.interstitialEvents.onAdHidden.raise("I", info("I", "INTER")); });
  const double hidden = now();
  EXPECT_EQ(mediation.count("loadInterstitial I"), 1u) << "the reload is a posted handler";
  waitUntil([&] { return !got.empty(); }, 5);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].first, "complete") << "with an empty text";
  EXPECT_NEAR(got[0].second - hidden, 1, 0.05);
  EXPECT_TRUE(manager->isReadyToShowAppOpen);
  // One load from start() and one from the hide.
  EXPECT_EQ(mediation.count("loadInterstitial I"), 2u);

  // The reload fails: the stored onFailed of the ad already completed runs a second later.
  runOnOtherThread([&] { mediation.interstitialEvents.onAdLoadFailed.raise("I", {MediationErrorCode::NoFill, ""}); });
  const double failed = now();
  waitUntil([&] { return got.size() > 1; }, 5);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].first, "failed");
  EXPECT_NEAR(got[1].second - failed, 1, 0.05);
}

// Both shows add to the same counter. It is still 0 after the first one's hide, so the later count
// can only come from the reward.
TEST_F(MaxTest, ARewardedAdCompletesASecondAfterTheRewardAndNotOnAHide) {
  start();
  mediation.setReady("rewarded", "R", true);
  int completed = 0;
  ASSERT_TRUE(provider->ShowRewardedAd([&](const std::string&) { ++completed; }, {}, {}));
  EXPECT_FALSE(provider->CheckRewardIsAvailable()) << "the shown ad is used up";
  runOnOtherThread([&] { mediation.rewardedEvents.onAdHidden.raise("R", info("R", "REWARDED")); });
  // Runs well past the one-second delay, so a completion wrongly tied to the hide would have
  // arrived by now.
  frames(100);
  EXPECT_EQ(completed, 0);
  EXPECT_FALSE(manager->isReadyToShowAppOpen) << "a hide without a reward releases nothing";
  // The first show used up the ad, so a new one has to be made ready before the second show can
  // succeed.
  mediation.setReady("rewarded", "R", true);
  ASSERT_TRUE(provider->ShowRewardedAd([&](const std::string&) { ++completed; }, {}, {}));
  runOnOtherThread([&] {
    mediation.rewardedEvents.onAdReceivedReward.raise("R", {"coins", 1}, info("R", "REWARDED"));
  });
  EXPECT_NEAR(waitUntil([&] { return completed > 0; }, 5), 1.02, 0.05);
}

// Checks the two placement-to-position tables directly, then that start-up passes their results to
// the SDK. The value 5 is no banner placement and falls back to position 3; a rectangle placement
// of Custom or beyond falls back to 1.
TEST_F(MaxTest, PositionTables) {
  struct BannerCase {
    BannerPlacement placement;
    int position;
  } banners[] = {{BannerPlacement::Top, 1}, {BannerPlacement::Bottom, 7}, {static_cast<BannerPlacement>(5), 3}};
  for (const auto& c : banners)
    EXPECT_EQ(static_cast<int>(MaxAdsProvider::bannerPosition(static_cast<int>(c.placement))), c.position);
  const int rects[] = {0, 1, 2, 3, 6, 7, 8, 1, 1};  // TopLeft .. BottomRight, Custom, beyond
  for (int p = 0; p <= 8; ++p) EXPECT_EQ(static_cast<int>(MaxAdsProvider::rectBannerPosition(p)), rects[p]) << p;

  manager->bannerNetworkType = NetworkType::Applovin;
  manager->rectBannerNetworkType = NetworkType::Applovin;
  manager->bannerPlacement = BannerPlacement::Top;
  manager->bannerType = BannerType::Adaptive;
  manager->rectBannerPlacement = RectBannerPlacement::Custom;
  start();
  // The last number is the position: Top gives 1 here, and Custom gives 1 for the rectangle below.
  EXPECT_EQ(mediation.count("createBanner B 1"), 1u);
  EXPECT_EQ(mediation.count("setBannerBackgroundColor B 0 0 0 1"), 1u);
  EXPECT_EQ(mediation.count("setBannerExtraParameter B adaptive_banner true"), 1u);
  EXPECT_EQ(mediation.count("showBanner B"), 1u);
  EXPECT_EQ(mediation.count("createMRec M 1"), 1u);
}

// One paid event must reach three places. The rewarded event is raised first, so it is entry 0 in
// both lists; the app-open one brings each list to two.
TEST_F(MaxTest, RevenueGoesToTheLogAnalyticsAndAttribution) {
  // Needed before start(), as the provider subscribes only to the events of formats assigned to it
  // at that time.
  manager->appOpenNetworkType = NetworkType::Applovin;
  start();
  MediationAdInfo paid{"R", "REWARDED", "Marlow Media", "np", "menu", 0.0125};
  runOnOtherThread([&] { mediation.rewardedEvents.onAdRevenuePaid.raise("R", paid); });
  runOnOtherThread([&] { mediation.appOpenEvents.onAdRevenuePaid.raise("A", {"A", "APPOPEN", "Lantern Bidding", "", "", 0.5}); });
  frames(1);
  EXPECT_TRUE(log->contains("MAX Applovin: Rewarded ad revenue paid"));
  EXPECT_TRUE(log->contains("MAX Applovin: Interstitial Data : Revenue: 0.0125 CountryCode: US Network Name: Marlow Media "
                            "adUnitIdentifier: R Placement:menu"));
  EXPECT_TRUE(log->contains("MAX Applovin: AppOpen Data : Revenue: 0.5 CountryCode: US Network Name: Lantern Bidding "
                            "adUnitIdentifier: A Placement:"));
  auto events = analytics.events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].name, "ad_impression");
  // The analytics event carries the ad format but not the placement "menu"; the attribution record
  // below carries the placement but not the format.
  EXPECT_EQ(events[0].parameters,
            (std::vector<AnalyticsParameter>{{"ad_platform", "AppLovin"}, {"ad_source", "Marlow Media"},
                                             {"ad_unit_name", "R"}, {"ad_format", "REWARDED"},
                                             {"value", 0.0125}, {"currency", "USD"}}));
  auto records = attribution.records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0], (AdRevenueRecord{"applovin_max_sdk", 0.0125, "USD", "Marlow Media", "R", "menu"}));
}

// Start-up skipped the interstitial because it belonged to another network, so no load was asked
// for and no handler attached. Changing the field later does neither, even with an ad ready.
TEST_F(MaxTest, AFormatSwitchedToThisNetworkAfterStartUpIsNeverServed) {
  manager->interstitialNetworkType = NetworkType::Admob;
  start();
  manager->interstitialNetworkType = NetworkType::Applovin;  // a remote update
  mediation.setReady("interstitial", "I", true);
  runOnOtherThread([&] { mediation.interstitialEvents.onAdLoaded.raise("I", info("I", "INTER")); });
  frames(1);
  EXPECT_EQ(mediation.count("loadInterstitial I"), 0u);
  EXPECT_FALSE(log->contains("MAX Applovin: Interstitial loaded")) << "no subscription was made";
}

TEST_F(MaxTest, NeverServesStaticInterstitials) {
  start();
  EXPECT_FALSE(provider->CheckStaticInterstitialIsAvailable());
  // The show refuses at once with false and only logs, so empty callbacks are enough.
  EXPECT_FALSE(provider->ShowStaticInterstitialAd({}, {}, {}));
  EXPECT_TRUE(log->contains("MAX Applovin: Static Interstitial Not applicable!"));
}

// The path runs from load to show after half a second, then from dismissal to the scene switch
// within a frame, and a second later to the release that restores the banner and the app-open
// flag.
TEST_F(MaxTest, TheStartUpAppOpenAdHidesTheBannerUntilItIsDismissed) {
  manager->appOpenNetworkType = NetworkType::Applovin;
  manager->bannerNetworkType = NetworkType::Applovin;
  manager->bannerInitState = BannerInitState::ManualInitialize;
  // Leaves the start-up switch open, which is what makes the loaded ad show without being asked
  // for.
  manager->isSceneSwitchedForAppOpen = false;
  int switched = 0;
  manager->OnLoadSceneOnAppOpenCloseOnStart.push_back([&] { ++switched; });
  start();
  EXPECT_EQ(mediation.count("createBanner B 7"), 0u) << "manual banners are not loaded at start-up";
  mediation.setReady("appOpen", "A", true);
  runOnOtherThread([&] { mediation.appOpenEvents.onAdLoaded.raise("A", info("A", "APPOPEN")); });
  EXPECT_NEAR(waitUntil([&] { return mediation.count("showAppOpenAd A") > 0; }), 0.52, 0.05);
  EXPECT_TRUE(provider->_bannerIsHiddenForAppOpen);
  EXPECT_FALSE(manager->isReadyToShowAppOpen);
  runOnOtherThread([&] { mediation.appOpenEvents.onAdHidden.raise("A", info("A", "APPOPEN")); });
  frames(1);
  // The scene switch does not wait for the one-second release; the flag below does.
  EXPECT_EQ(switched, 1);
  EXPECT_TRUE(log->contains("OnDismiss App Open Ad..."));
  EXPECT_NEAR(waitUntil([&] { return manager->isReadyToShowAppOpen; }), 1, 0.05);
  EXPECT_FALSE(provider->_bannerIsHiddenForAppOpen);
  // A manual banner was not shown at start-up, so this single call can only come from the release.
  EXPECT_EQ(mediation.count("showBanner B"), 1u) << "the banner comes back with the release";
}

// The provider's own app-open show and the focus that calls it.
TEST_F(MaxTest, ShowAppOpenIfReadyShowsAReadyAdOrLoadsOneAndComingBackShowsIt) {
  manager->appOpenNetworkType = NetworkType::Applovin;
  start();
  manager->isReadyToShowAppOpen = true;
  // Start-up has already asked for app-open loads, so the check below compares with this count and
  // not with zero.
  const size_t loads = mediation.count("loadAppOpenAd A");
  provider->ShowAppOpenIfReady();
  EXPECT_EQ(mediation.count("showAppOpenAd A"), 0u);
  EXPECT_EQ(mediation.count("loadAppOpenAd A"), loads + 1) << "none ready: a load instead";

  mediation.setReady("appOpen", "A", true);
  provider->ShowAppOpenIfReady();
  EXPECT_EQ(mediation.count("showAppOpenAd A"), 1u);
  EXPECT_TRUE(provider->_bannerIsHiddenForAppOpen);
  EXPECT_FALSE(manager->isReadyToShowAppOpen);

  // From the second launch the static interstitial stands in (no provider has one here).
  store->setInt("FirstOpen", 2);
  manager->canReplaceAppOpenAd = true;
  manager->isReadyToShowAppOpen = true;
  provider->ShowAppOpenIfReady();
  EXPECT_TRUE(log->contains("AppOpen ad replaced with static Interstitial..."));
  // Still the one show from before: the replacement branch never reaches the SDK, yet it drops the
  // ready flag even when no static ad could be shown.
  EXPECT_EQ(mediation.count("showAppOpenAd A"), 1u);
  EXPECT_FALSE(manager->isReadyToShowAppOpen);

  // Coming back to the app: nothing at the cold start's focus, a show half a second
  // after a later one.
  store->setInt("FirstOpen", 1);
  manager->isReadyToShowAppOpen = true;
  // With an ad ready and the flag set, only the cold-start rule can explain that the first focus
  // shows nothing.
  mediation.setReady("appOpen", "A", true);
  engine->application().setFocus(false);
  engine->application().setFocus(true);
  frames(50);
  EXPECT_EQ(mediation.count("showAppOpenAd A"), 1u);
  // The second return to the app counts as a real one and brings the second show, half a second
  // later.
  engine->application().setFocus(false);
  engine->application().setFocus(true);
  EXPECT_NEAR(waitUntil([&] { return mediation.count("showAppOpenAd A") == 2; }), 0.5, 0.05);
}

}  // namespace
}  // namespace rr
