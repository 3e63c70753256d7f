/*
 * Checks the simulated mediation network, which reports through shared event groups per ad format
 * instead of a callback per load. Tests subscribe first, then load or show by ad unit name and
 * step the network thread, so that the handlers run before the results are read. The unit name is
 * also the key for readiness, banners and rectangles, and a unit holds one full-screen ad at a
 * time.
 */
#include "sdk/mediation_network_desktop.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "profile_support.h"

namespace rr {
namespace {

using testing::profile;

struct MediationTest : ::testing::Test {
  AdNetworkThread thread{AdNetworkThread::Mode::Stepped};
  std::mutex m;
  std::vector<std::string> events;
  std::thread::id main = std::this_thread::get_id();
  bool offMain = true;

  // Clears offMain if even one event arrives on the main thread, so a single check at the end
  // covers the whole sequence.
  void note(std::string e) {
    std::lock_guard lock(m);
    offMain &= std::this_thread::get_id() != main;
    events.push_back(std::move(e));
  }
};

TEST_F(MediationTest, StartsLoadsShowsAndRewardsOffTheMainThread) {
  DesktopMediationNetwork net(thread, profile(R"({"initSeconds": 0.5, "loadSeconds": 1, "showSeconds": 3,
    "rewardSeconds": 2, "revenue": {"rewarded": 0.05}, "countryCode": "DE",
    "networks": {"applovin": {"adSources": ["Marlow Media", "Lantern Bidding"]}}})"));
  net.onSdkInitialized.subscribe([&](const MediationSdkConfiguration& c) { note("init " + c.countryCode); });
  auto& r = net.rewardedEvents;
  r.onAdLoaded.subscribe([&](const std::string& u, const MediationAdInfo& i) { note("loaded " + u + " " + i.networkName); });
  r.onAdDisplayed.subscribe([&](const std::string&, const MediationAdInfo&) { note("displayed"); });
  r.onAdRevenuePaid.subscribe([&](const std::string&, const MediationAdInfo& i) {
    note("paid " + std::to_string(i.revenue) + " " + i.adFormat + " " + i.placement);
  });
  r.onAdReceivedReward.subscribe([&](const std::string&, const MediationReward&, const MediationAdInfo&) { note("reward"); });
  r.onAdHidden.subscribe([&](const std::string&, const MediationAdInfo&) { note("hidden"); });

  net.initializeSdk();
  thread.advance(0.5);
  EXPECT_TRUE(net.isInitialized());
  EXPECT_EQ(net.sdkConfiguration().countryCode, "DE");
  net.loadRewardedAd("R");
  // The second request must not produce another ad: the expected list below has just one "loaded".
  net.loadRewardedAd("R");  // already loading: one ad per unit
  EXPECT_FALSE(net.isRewardedAdReady("R"));
  thread.advance(1);
  EXPECT_TRUE(net.isRewardedAdReady("R"));
  net.showRewardedAd("R", "menu", "");
  EXPECT_FALSE(net.isRewardedAdReady("R")) << "a show uses the ad up";
  // Five seconds go past both the reward at 2 and the end of the show at 3.
  thread.advance(5);
  // The network name is the first of the profile's adSources, and the placement is the one passed
  // to the show. std::to_string prints six decimals, hence 0.050000.
  EXPECT_EQ(events, (std::vector<std::string>{"init DE", "loaded R Marlow Media", "displayed", "paid 0.050000 REWARDED menu",
                                              "reward", "hidden"}));
  EXPECT_TRUE(offMain);
}

// Nothing was loaded, so the show must report a failure through the event, not pass silently or
// open an overlay.
TEST_F(MediationTest, ShowingWhatIsNotReadyFailsTheDisplay) {
  DesktopMediationNetwork net(thread, profile(R"({})"));
  std::string code;
  net.interstitialEvents.onAdDisplayFailed.subscribe(
      [&](const std::string&, const MediationErrorInfo& e, const MediationAdInfo&) { code = mediationErrorCodeName(e.code); });
  net.showInterstitial("I", "", "");
  thread.advance(0.1);
  EXPECT_EQ(code, "FullscreenAdNotReady");
  EXPECT_FALSE(net.overlay());
}

TEST_F(MediationTest, UnfilledLoadsFailWithNoFill) {
  DesktopMediationNetwork net(thread, profile(R"({"fill": false})"));
  std::string code;
  net.interstitialEvents.onAdLoadFailed.subscribe(
      [&](const std::string&, const MediationErrorInfo& e) { code = mediationErrorCodeName(e.code); });
  net.loadInterstitial("I");
  thread.advance(1);
  EXPECT_EQ(code, "NoFill");
  EXPECT_FALSE(net.isInterstitialReady("I"));
}

// A run of failures can be scripted, and no load fills while the platform is offline.
TEST_F(MediationTest, LoadsFailFirstAsScriptedAndWhileOffline) {
  // The first two interstitial loads fail and the third fills, which uses the script up before the
  // offline part begins.
  DesktopMediationNetwork net(thread, profile(R"({"formats": {"interstitial": {"failFirst": 2}}})"));
  bool online = true;
  net.setReachability([&] { return online; });
  std::vector<std::string> seen;
  net.interstitialEvents.onAdLoadFailed.subscribe(
      [&](const std::string&, const MediationErrorInfo& e) { seen.push_back(mediationErrorCodeName(e.code)); });
  net.interstitialEvents.onAdLoaded.subscribe([&](const std::string&, const MediationAdInfo&) { seen.push_back("loaded"); });
  for (int i = 0; i < 3; ++i) {
    net.loadInterstitial("I");
    thread.advance(1);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"NoFill", "NoFill", "loaded"}));
  // Uses up the loaded ad and lets the show end, so that the unit is empty and the next load is a
  // new request.
  net.showInterstitial("I", "", "");
  thread.advance(10);

  online = false;
  seen.clear();
  net.loadInterstitial("I");
  thread.advance(1);
  EXPECT_EQ(seen, (std::vector<std::string>{"NoNetwork"}));
  EXPECT_FALSE(net.isInterstitialReady("I"));
}

// Creating a view also loads it, but it stays hidden and earns nothing until it is shown. The
// banner takes the full width of 400. The rectangle is 300 by 250, so the bottom right corner puts
// it at x = 400 - 300 = 100 and y = 800 - 250 = 550.
TEST_F(MediationTest, BannersAndRectanglesTakeTheNinePlaces) {
  DesktopMediationNetwork net(thread, profile(R"({"screen": {"width": 400, "height": 800}})"));
  int paid = 0;
  net.bannerEvents.onAdRevenuePaid.subscribe([&](const std::string&, const MediationAdInfo&) { ++paid; });
  net.createBanner("B", MediationAdPosition::TopCenter);
  net.setBannerBackgroundColor("B", Color{0, 0, 0, 1});
  net.setBannerExtraParameter("B", "adaptive_banner", "true");
  net.createMRec("M", MediationAdPosition::BottomRight);
  thread.advance(1);
  auto views = net.views();
  ASSERT_EQ(views.size(), 2u);
  // This refers to the local copy of the views, which does not follow later changes; visibility
  // after the show is therefore read from a new call to views().
  const AdViewState& banner = views[0];
  EXPECT_EQ(banner.position, "TopCenter");
  EXPECT_EQ(banner.width, 400);
  EXPECT_EQ(banner.height, 60);
  EXPECT_EQ(banner.y, 0);
  EXPECT_EQ(banner.background, (Color{0, 0, 0, 1}));
  EXPECT_TRUE(banner.loaded);
  EXPECT_FALSE(banner.visible) << "loaded, not yet shown";
  EXPECT_EQ(paid, 0);
  net.showBanner("B");
  thread.advance(0.1);
  EXPECT_TRUE(net.views()[0].visible);
  EXPECT_EQ(paid, 1);
  const AdViewState& mrec = views[1];
  EXPECT_EQ(mrec.x, 100);
  EXPECT_EQ(mrec.y, 550);
  net.destroyBanner("B");
  EXPECT_EQ(net.views().size(), 1u);
}

}  // namespace
}  // namespace rr
