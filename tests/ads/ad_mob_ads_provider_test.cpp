#include "ads/ad_mob_ads_provider.h"

#include <gtest/gtest.h>

#include "ads_provider_support.h"

namespace rr {
namespace {

// Gives each test a fresh provider with AdMob chosen for every selectable format. A test about
// another network changes the manager's choice before it loads.
struct AdMobTest : AdsProviderFixture {
  AdMobAdsProvider* provider = nullptr;

  void SetUp() override {
    // Must go first, since the lines below already use the manager.
    AdsProviderFixture::SetUp();
    provider = manager->object().addComponent<AdMobAdsProvider>();
    manager->_adsProviders.emplace_back(provider);
    manager->admobInterstitialID = {"inter-0"};
    manager->admobStaticInterstitialID = {"static-0"};
    manager->admobRewardedID = {"reward-0"};
    // Three units, where the other formats have one, let a test see the rotation and its return to
    // the start.
    manager->admobAppOpenID = {"open-0", "open-1", "open-2"};
    manager->admobBannerID = "banner-0";
    manager->admobRectBannerID = "rect-0";
    manager->interstitialNetworkType = NetworkType::Admob;
    manager->rewardedNetworkType = NetworkType::Admob;
    manager->appOpenNetworkType = NetworkType::Admob;
    manager->bannerNetworkType = NetworkType::Admob;
    manager->rectBannerNetworkType = NetworkType::Admob;
    manager->isSceneSwitchedForAppOpen = true;  // no start-up show in the way
  }

  // Fails each load as `fail` says and returns the waits before the next request.
  std::vector<double> retryWaits(const std::string& format, int failures, const std::function<void()>& fail) {
    // Expects a load to be pending on entry. Each round fails it and measures the time until the
    // next request, so on return one load is still pending and the caller can deliver it.
    std::vector<double> waits;
    for (int i = 0; i < failures; ++i) {
      fail();
      waits.push_back(waitUntil([&] { return network.pendingLoads(format) > 0; }));
    }
    return waits;
  }
};

void expectWaits(const std::vector<double>& seen, const std::vector<double>& wanted, const char* what) {
  // The assertion leaves just this helper when the sizes differ, which keeps the loop below from
  // indexing past the end of seen.
  ASSERT_EQ(seen.size(), wanted.size()) << what;
  // A posted handler runs in the frame after the event: one frame of slack.
  for (size_t i = 0; i < wanted.size(); ++i) EXPECT_NEAR(seen[i], wanted[i], 0.05) << what << " retry " << i + 1;
}

TEST_F(AdMobTest, InterstitialRetriesAfter2And4Seconds) {
  provider->LoadInterstitialAD();
  // The wait doubles once and then stays at 4 seconds.
  expectWaits(retryWaits("interstitial", 3, [&] { network.failLoad("interstitial"); }), {2, 4, 4}, "interstitial");
  // The number in this line counts failures: it reads 3 although the third wait was 4 seconds.
  EXPECT_TRUE(log->contains(LogLevel::Error, "Interstitial ad loading after : 3"));
}

TEST_F(AdMobTest, StaticInterstitialRetriesDependOnWhatTheLoadAnswered) {
  manager->interstitialNetworkType = NetworkType::None;  // only the static unit loads
  provider->LoadStaticInterstitialAD();
  // With an error the wait doubles up to 16 seconds: 2, 4, 8, 16, and 16 again.
  expectWaits(retryWaits("interstitial", 5, [&] { network.failLoad("interstitial"); }), {2, 4, 8, 16, 16},
              "static with an error");
  // Answers the request that the fifth retry left pending.
  network.deliverInterstitial();
  EXPECT_EQ(provider->_staticInterstitialRetryAttempt, 0) << "a success resets the count";
  provider->_staticInterstitialAd->destroy();
  provider->LoadStaticInterstitialAD();
  // The series begins at 2 again because the success reset the count. An answer with neither ad
  // nor error has a lower ceiling, 8 seconds.
  expectWaits(retryWaits("interstitial", 4, [&] { network.deliverNeither("interstitial"); }), {2, 4, 8, 8},
              "static with neither");
  EXPECT_TRUE(log->contains(LogLevel::Error,
                            "Unexpected error: Static Interstitial load event fired with null ad and null error."));
}

TEST_F(AdMobTest, RewardedRetriesDoubleToSixteenSeconds) {
  provider->LoadRewardedAD();
  expectWaits(retryWaits("rewarded", 5, [&] { network.failLoad("rewarded"); }), {2, 4, 8, 16, 16}, "rewarded");
  // Here the number is the wait in seconds, unlike the interstitial's line, which gives the count.
  EXPECT_TRUE(log->contains(LogLevel::Error, "Rewarded ad loading after : 16"));
}

TEST_F(AdMobTest, AppOpenFailuresAreNeverForgotten) {
  provider->LoadAppOpenAD();
  expectWaits(retryWaits("appOpen", 3, [&] { network.failLoad("appOpen"); }), {2, 4, 8}, "first failures");
  network.deliverAppOpen();
  // The load result is handled in a posted call, so the count is read after a frame.
  frames(1);
  EXPECT_EQ(provider->_appOpenRetryAttempt, 3) << "a success does not reset the count";
  provider->LoadAppOpenAD();
  // The count goes on from 3: the fourth failure waits 2 to the power 4, or 16 seconds, and the
  // fifth is held at 16 where doubling would give 32.
  expectWaits(retryWaits("appOpen", 2, [&] { network.failLoad("appOpen"); }), {16, 16}, "after a success");
  // This line carries the count, three failures before the success and two after it.
  EXPECT_TRUE(log->contains("App Open ad loading after : 5"));
}

TEST_F(AdMobTest, BannerRetriesDoubleToAMinuteAndStartAgainAfterALoad) {
  manager->bannerPlacement = BannerPlacement::Top;
  provider->LoadBannerAD();
  ASSERT_EQ(network.bannerViews.size(), 1u);
  EXPECT_EQ(network.lastBannerView()->position, AdPosition::Top);
  std::vector<double> waits;
  for (int i = 0; i < 6; ++i) {
    // A banner retry builds a new view, so the wait is measured by the number of views growing,
    // not by pending loads. The old count also locates the failed view, at views - 1.
    const size_t views = network.bannerViews.size();
    network.lastBannerView()->failLoad({3, "ads", "No fill."});
    waits.push_back(waitUntil([&] { return network.bannerViews.size() > views; }));
    EXPECT_TRUE(network.bannerViews[views - 1]->destroyed) << "the old view goes before a new one";
  }
  // Doubling from 5 would make the fifth wait 80 seconds; the ceiling holds it at 60.
  expectWaits(waits, {5, 10, 20, 40, 60, 60}, "banner");
  EXPECT_TRUE(log->contains(LogLevel::Error, "Banner view loading after : 40 seconds"));
  network.lastBannerView()->deliverLoad();
  frames(1);
  EXPECT_TRUE(provider->CheckBannerIsAvailable());
  EXPECT_EQ(provider->_bannerRetryAttempt, 5);
}

TEST_F(AdMobTest, InterstitialCloseCallsBackAndReopensTheAppOpenGateASecondLater) {
  provider->LoadInterstitialAD();
  auto ad = network.deliverInterstitial();
  ASSERT_TRUE(provider->CheckInterstitialIsAvailable());
  std::vector<std::string> got;
  EXPECT_TRUE(provider->ShowInterstitialAd([&](const std::string& s) { got.push_back("complete " + s); }, {},
                                           [&](const std::string& s) { got.push_back("failed " + s); }));
  // The gate closes with the show itself, so an app-open ad cannot follow while the interstitial
  // is up.
  EXPECT_FALSE(manager->isReadyToShowAppOpen);
  EXPECT_EQ(ad->showCalls, 1);
  // The close arrives on the network's thread; nothing runs there.
  runOnOtherThread([&] { ad->close(); });
  EXPECT_TRUE(got.empty()) << "callbacks run on the main thread only";
  frames(1);
  // Comparing the whole list proves that the completion ran exactly once and the failure callback
  // not at all.
  EXPECT_EQ(got, (std::vector<std::string>{"complete Interstitial Shown"}));
  EXPECT_FALSE(provider->_onFailedInterstitialAdCallBack) << "the three fields are cleared";
  // Measured from the frame that handled the close, which is what starts the one-second delay.
  double wait = waitUntil([&] { return manager->isReadyToShowAppOpen; });
  EXPECT_NEAR(wait, 1, 0.05);
  EXPECT_TRUE(log->contains("MY LOG: Activating App Open Check"));
}

TEST_F(AdMobTest, StaticInterstitialIsServedWhateverTheInterstitialNetwork) {
  // Set before the load, because the regular interstitial is turned away at the request and not
  // just at the show.
  manager->interstitialNetworkType = NetworkType::Applovin;
  provider->LoadInterstitialAD();
  EXPECT_EQ(network.pendingLoads("interstitial"), 0u) << "not the interstitial network";
  EXPECT_FALSE(provider->ShowInterstitialAd({}, {}, {}));
  provider->LoadStaticInterstitialAD();
  // Regular and static interstitials share one network format. The check above found nothing
  // pending, so this delivery can only answer the static unit.
  auto ad = network.deliverInterstitial();
  ASSERT_TRUE(ad);
  std::string status;
  ASSERT_TRUE(provider->ShowStaticInterstitialAd([&](const std::string& s) { status = s; }, {}, {}));
  // The failure callback was passed empty, and calling an empty std::function throws; the failure
  // must therefore end in the log line alone, without the completion text.
  ad->failToOpen({1, "ads", "broken"});
  frames(1);
  EXPECT_TRUE(status.empty());
  EXPECT_TRUE(log->contains(LogLevel::Error,
                            "Static Interstitial ad failed to open full screen content with error : Code: 1, Domain: ads, Message: broken"));
}

TEST_F(AdMobTest, RewardCallsBackBeforeTheCloseAndNotWithoutIt) {
  provider->LoadRewardedAD();
  network.deliverRewarded();
  frames(1);  // the load result is posted
  // The provider holds the ad by its general type; the cast reaches the scripted one, which can
  // grant a reward.
  auto ad = std::static_pointer_cast<ScriptedRewardedAd>(provider->_rewardedAd);
  ASSERT_TRUE(provider->CheckRewardIsAvailable());
  std::vector<std::string> got;
  ASSERT_TRUE(provider->ShowRewardedAd([&](const std::string& s) { got.push_back(s); }, {}, {}));
  // Only the reward is granted and the ad is not closed, so the callback and the reopening must
  // both come from the reward.
  runOnOtherThread([&] { ad->grantReward(); });
  frames(1);
  EXPECT_EQ(got, (std::vector<std::string>{"Rewarded Completed"}));
  // The reward reopens the gate after 2 seconds, where an interstitial's close takes 1.
  EXPECT_NEAR(waitUntil([&] { return manager->isReadyToShowAppOpen; }), 2, 0.05);

  // A second ad closed before its reward: nothing, and the gate stays shut.
  provider->LoadRewardedAD();
  network.deliverRewarded();
  frames(1);
  auto second = std::static_pointer_cast<ScriptedRewardedAd>(provider->_rewardedAd);
  ASSERT_TRUE(provider->ShowRewardedAd([&](const std::string& s) { got.push_back(s); }, {}, {}));
  second->close();
  // Leaves time for a late callback or a delayed reopening to show itself. The list then still
  // holds just the first ad's entry.
  frames(200);
  EXPECT_EQ(got.size(), 1u);
  EXPECT_FALSE(manager->isReadyToShowAppOpen);
}

TEST_F(AdMobTest, AppOpenUnitsAreUsedInTurn) {
  std::vector<std::string> units;
  // One load more than there are units, so the fourth must wrap round to open-0.
  for (int i = 0; i < 4; ++i) {
    provider->LoadAppOpenAD();
    units.push_back(network.loads.back().unit);
    network.deliverAppOpen();
    frames(1);
  }
  EXPECT_EQ(units, (std::vector<std::string>{"open-0", "open-1", "open-2", "open-0"}));
}

TEST_F(AdMobTest, AnAppOpenAdLoadedAfterTheStartSceneDropsTheFirstCloseSwitch) {
  int switched = 0;
  manager->OnLoadSceneOnAppOpenCloseOnStart.push_back([&] { ++switched; });
  provider->LoadAppOpenAD();
  network.deliverAppOpen();
  // A show at start-up would come after a delay, so the test runs on for a while before it claims
  // there was none.
  frames(60);
  // The set-up marks the start scene as already left, so the pending switch is thrown away without
  // being called, as the zero below confirms.
  EXPECT_TRUE(manager->OnLoadSceneOnAppOpenCloseOnStart.empty());
  EXPECT_EQ(switched, 0);
  EXPECT_FALSE(log->contains("Showing App Open AD"));
}

TEST_F(AdMobTest, TheStartUpAppOpenAdShowsAndItsCloseLeavesTheStartScene) {
  // Undoes the set-up's flag, so the ad arrives while the start scene still waits for it.
  manager->isSceneSwitchedForAppOpen = false;
  int switched = 0;
  manager->OnLoadSceneOnAppOpenCloseOnStart.push_back([&] { ++switched; });
  provider->LoadAppOpenAD();
  auto ad = network.deliverAppOpen();
  frames(1);
  EXPECT_NEAR(waitUntil([&] { return ad->showCalls > 0; }), 0.5, 0.05);
  EXPECT_TRUE(log->contains("Showing App Open AD"));
  EXPECT_FALSE(manager->isReadyToShowAppOpen);
  runOnOtherThread([&] { ad->close(); });
  frames(1);
  // The close is handled on the main thread a frame later and calls the scene switch once.
  EXPECT_EQ(switched, 1);
  EXPECT_EQ(network.pendingLoads("appOpen"), 1u) << "the next app-open ad loads at once";
}

TEST_F(AdMobTest, CustomRectanglePositionIsTruncated) {
  manager->rectBannerPlacement = RectBannerPlacement::Custom;
  // 12.7 tells truncation from rounding: it must give 12, where rounding would give 13.
  manager->rectBannerCustomPosition = {12.7f, 40.2f};
  provider->LoadRectBanner();
  auto view = network.lastBannerView();
  ASSERT_TRUE(view);
  EXPECT_EQ(view->position, AdPosition::Custom);
  EXPECT_EQ(view->x, 12);
  EXPECT_EQ(view->y, 40);
  EXPECT_EQ(view->size, AdSize::mediumRectangle());
  provider->ShowRectBanner();
  EXPECT_EQ(view->loadCalls, 1) << "not loaded yet: the show loads it";
  view->deliverLoad();
  frames(1);
  // The same call that started a load before now displays the view, since it has loaded.
  provider->ShowRectBanner();
  EXPECT_EQ(view->showCalls, 1);
}

TEST_F(AdMobTest, ConsentFormErrorIsLoggedAndTheStartIsRetriedThreeSecondsLater) {
  provider->Initialize();
  EXPECT_FALSE(consent.lastTagForUnderAgeOfConsent);
  // The consent update finishes off the main thread; the form is requested in the frame that
  // follows.
  runOnOtherThread([&] { consent.completeUpdate(); });
  frames(1);
  ASSERT_EQ(consent.formCalls, 1);
  consent.completeForm(ConsentError{2, "form unavailable"});
  frames(1);
  EXPECT_TRUE(log->contains(LogLevel::Error, "Error From Load and Show Form Method: form unavailable"));
  // A form error does not block advertising: the SDK start follows by itself after three seconds.
  EXPECT_NEAR(waitUntil([&] { return network.initializeCalls > 0; }), 3, 0.05);
  EXPECT_TRUE(network.adEventsOnMainThread);
  // Must be set before the SDK start completes, because the completion decides from it what to
  // load.
  manager->admobAdPlacement = AdmobAdPlacements::AllPlacements;
  network.completeInitialize();
  frames(1);
  EXPECT_TRUE(provider->CheckADsInitialized());
  // Rewarded, interstitial, static interstitial, app-open and the rectangle, in that order.
  ASSERT_EQ(network.loads.size(), 4u);
  EXPECT_EQ(network.loads[0].format, "rewarded");
  EXPECT_EQ(network.loads[1].unit, "inter-0");
  EXPECT_EQ(network.loads[2].unit, "static-0");
  EXPECT_EQ(network.loads[3].format, "appOpen");
  // The rectangle appears as a banner view and not among the loads, which is why five placements
  // give a count of four.
  EXPECT_TRUE(network.lastBannerView()->size == AdSize::mediumRectangle());
}

TEST_F(AdMobTest, PaidImpressionsAreReportedWithTheServingSource) {
  provider->LoadInterstitialAD();
  auto ad = network.deliverInterstitial();
  // Set after delivery but before the payment, whose report names the source.
  ad->response.loadedAdapterAdSourceName = "Meta Audience Network";
  // The amount is in millionths of the currency unit: 1234567 stands for 1.234567 EUR.
  runOnOtherThread([&] { ad->pay(1234567, "EUR"); });
  EXPECT_TRUE(attribution.records().empty()) << "reported on the main thread";
  frames(1);
  auto records = attribution.records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].source, "admob_sdk");
  // The expected value is divided in float and then widened, as a double 1.234567 would differ by
  // more than this comparison allows.
  EXPECT_DOUBLE_EQ(records[0].revenue, static_cast<double>(1234567.0f / 1000000.0f));
  EXPECT_EQ(records[0].currency, "EUR");
  EXPECT_EQ(records[0].revenueNetwork, "Meta Audience Network");
  EXPECT_TRUE(records[0].revenueUnit.empty());
  EXPECT_TRUE(log->contains("Interstitial ad paid 1234567 EUR."));
  EXPECT_TRUE(analytics.events().empty()) << "no analytics event for primary-network revenue";
}

TEST_F(AdMobTest, AFormatOfAnotherNetworkIsNeitherLoadedNorShown) {
  // Another network and no network at all must have the same effect, so the test uses both.
  manager->interstitialNetworkType = NetworkType::Applovin;
  manager->rewardedNetworkType = NetworkType::None;
  manager->bannerNetworkType = NetworkType::Applovin;
  provider->LoadInterstitialAD();
  provider->LoadRewardedAD();
  provider->LoadBannerAD();
  EXPECT_TRUE(network.loads.empty());
  EXPECT_TRUE(network.bannerViews.empty());
  // Each show must report false so that the caller knows no ad came up.
  EXPECT_FALSE(provider->ShowInterstitialAd({}, {}, {}));
  EXPECT_FALSE(provider->ShowRewardedAd({}, {}, {}));
  EXPECT_FALSE(provider->ShowBannerAd({}, {}, {}));
  EXPECT_FALSE(provider->CheckInterstitialIsAvailable());
  EXPECT_FALSE(provider->CheckRewardIsAvailable());
  EXPECT_FALSE(provider->CheckBannerIsAvailable());
}

// The provider's own app-open show: from the second launch a static interstitial stands
// in for it; otherwise the app-open ad itself, or a new load when none is ready.
TEST_F(AdMobTest, ShowAppOpenADReplacesItWithTheStaticInterstitialFromTheSecondLaunch) {
  provider->LoadStaticInterstitialAD();
  auto replacement = network.deliverInterstitial();
  frames(1);
  ASSERT_TRUE(provider->CheckStaticInterstitialIsAvailable());
  // All conditions favour the replacement here: a static ad is ready, the launch count is 2,
  // replacing is allowed and the gate is open.
  store->setInt("FirstOpen", 2);
  manager->canReplaceAppOpenAd = true;
  manager->isReadyToShowAppOpen = true;
  provider->ShowAppOpenAD();
  EXPECT_TRUE(log->contains("AppOpen ad replaced with static Interstitial..."));
  EXPECT_EQ(replacement->showCalls, 1);
  EXPECT_FALSE(manager->isReadyToShowAppOpen);

  // The first launch shows the app-open ad itself.
  store->setInt("FirstOpen", 1);
  // Replacing is still allowed at this point; the test has lowered the stored launch count to 1.
  provider->LoadAppOpenAD();
  auto appOpen = network.deliverAppOpen();
  frames(1);
  manager->isReadyToShowAppOpen = true;
  provider->ShowAppOpenAD();
  EXPECT_TRUE(log->contains("Showing App Open AD"));
  EXPECT_EQ(appOpen->showCalls, 1);
  EXPECT_FALSE(manager->isReadyToShowAppOpen);

  // None ready: an error line and a new load.
  manager->isReadyToShowAppOpen = true;
  // The app-open ad has been used by the show above, so the next show finds none. The size is
  // noted first to prove that exactly one request follows.
  const size_t loads = network.loads.size();
  provider->ShowAppOpenAD();
  EXPECT_TRUE(log->contains(LogLevel::Error, "App open ad is not ready yet."));
  EXPECT_EQ(network.loads.size(), loads + 1);
  EXPECT_EQ(network.loads.back().format, "appOpen");
}

// Coming back to the app shows a ready app-open ad half a second later; the first focus
// of a cold start does not.
TEST_F(AdMobTest, ComingBackToTheAppShowsTheAppOpenAdButTheColdStartDoesNot) {
  provider->LoadAppOpenAD();
  auto ad = network.deliverAppOpen();
  frames(1);
  manager->isReadyToShowAppOpen = true;
  // The first loss and return of focus counts as the cold start, even with an ad ready and the
  // gate open.
  engine->application().setFocus(false);
  engine->application().setFocus(true);  // the cold start's focus
  frames(50);
  EXPECT_EQ(ad->showCalls, 0);
  engine->application().setFocus(false);
  engine->application().setFocus(true);
  // The line is written as focus returns, while the show itself comes half a second later.
  EXPECT_TRUE(log->contains("Wexel: Inside Application Focus after cold start..."));
  EXPECT_NEAR(waitUntil([&] { return ad->showCalls > 0; }), 0.5, 0.05);
}

TEST_F(AdMobTest, AManuallyStartedBannerIsHiddenWhenItLoads) {
  manager->bannerInitState = BannerInitState::ManualInitialize;
  provider->LoadBannerAD();
  auto view = network.lastBannerView();
  ASSERT_TRUE(view);
  view->deliverLoad();
  frames(1);
  EXPECT_TRUE(log->contains("Hide Banner on load for manual initialization..."));
  // Hiding does not discard the view: it stays loaded and counts as available for a later show.
  EXPECT_EQ(view->hideCalls, 1);
  EXPECT_TRUE(provider->CheckBannerIsAvailable());
}

TEST_F(AdMobTest, AnInterstitialThatFailsToOpenReportsItsFailureText) {
  provider->LoadInterstitialAD();
  auto ad = network.deliverInterstitial();
  frames(1);
  std::vector<std::string> got;
  ASSERT_TRUE(provider->ShowInterstitialAd([&](const std::string& s) { got.push_back("complete " + s); }, {},
                                           [&](const std::string& s) { got.push_back("failed " + s); }));
  runOnOtherThread([&] { ad->failToOpen({1, "ads", "broken"}); });
  frames(1);
  // The failure text reaches the third callback, and the exact list shows that the completion
  // callback stayed silent.
  EXPECT_EQ(got, (std::vector<std::string>{"failed Interstitial Failed To Show"}));
}

TEST_F(AdMobTest, AFailedSdkStartIsLoggedAndNothingLoads) {
  // Goes straight to the SDK start, without the consent step that Initialize puts before it.
  provider->InitializeAds();
  ASSERT_TRUE(network.completeInitialize(false));
  // One frame runs the posted result; the second gives a load started by it the chance to appear.
  frames(2);
  EXPECT_TRUE(log->contains(LogLevel::Error, "Google Mobile Ads initialization failed."));
  EXPECT_FALSE(log->contains("Google Mobile Ads initialization complete."));
  EXPECT_TRUE(network.loads.empty());
  EXPECT_TRUE(network.bannerViews.empty());
}

}  // namespace
}  // namespace rr
