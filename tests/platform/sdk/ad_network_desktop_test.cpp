/*
 * Drives the simulated ad network with small JSON profiles and checks what an app using it would
 * see: load answers, full-screen overlays, banner views and the activity notes. Time is scripted:
 * a test loads or shows something, steps the network thread with advance(), then reads what the
 * callbacks stored. The network thread runs its tasks while advance() holds the main thread, which
 * is why plain locals captured by reference can be read between steps. A network is built on a
 * thread that must outlive it, and ads or views may in turn outlive the network.
 */
#include "sdk/ad_network_desktop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "sdk/ad_activity.h"

#include "profile_support.h"

namespace rr {
namespace {

using testing::profile;

// The stepped thread is a fixture member, so it outlives the networks that the test bodies build
// on it. Its clock runs on through a whole test, even when a test builds several networks in turn.
struct DesktopAdNetworkTest : ::testing::Test {
  AdNetworkThread thread{AdNetworkThread::Mode::Stepped};
  std::thread::id main = std::this_thread::get_id();
  std::vector<std::string> activity;
  // Guards the activity list because notes can come from either thread: a banner is hidden by a
  // direct call on the main thread, while timed events run on the network thread.
  std::mutex activityMutex;

  void SetUp() override {
    AdActivity::setListener([this](const std::string& f, const std::string& n, const std::string& a, bool) {
      std::lock_guard lock(activityMutex);
      activity.push_back(f + " " + n + " " + a);
    });
  }
  // The listener is static and captures this fixture, so it has to be removed before the fixture
  // goes away, or the next note would reach a dead object.
  void TearDown() override { AdActivity::setListener(nullptr); }
};

// Initialisation is due at 0.5 and the load at 1. The steps bring the clock to 0.4, 0.6 and 1.1,
// so each expectation sits on a known side of those times.
TEST_F(DesktopAdNetworkTest, LoadsArriveAfterTheirTimeOnTheNetworkThread) {
  DesktopAdNetwork net(thread, profile(R"({"loadSeconds": 1, "initSeconds": 0.5})"));
  std::atomic<bool> started{false}, offMain{false};
  net.initialize([&](const AdInitializationStatus* s) {
    started = s != nullptr;
    offMain = std::this_thread::get_id() != main;
  });
  std::shared_ptr<InterstitialAd> ad;
  net.loadInterstitialAd("unit", {}, [&](std::shared_ptr<InterstitialAd> a, std::optional<AdError> e) {
    EXPECT_FALSE(e);
    ad = a;
  });
  thread.advance(0.4);
  EXPECT_FALSE(started);
  thread.advance(0.2);
  EXPECT_TRUE(started);
  EXPECT_TRUE(offMain) << "events come from the network's own thread";
  EXPECT_FALSE(ad);
  thread.advance(0.5);
  ASSERT_TRUE(ad);
  EXPECT_TRUE(ad->canShowAd());
  EXPECT_EQ(ad->responseInfo().loadedAdapterAdSourceName, "Kestrel Exchange");
}

// An unfilled load must still call back. With "none" it answers with neither an ad nor an error,
// so a caller can't take a missing error for success.
TEST_F(DesktopAdNetworkTest, UnfilledLoadsAnswerAsTheProfileSays) {
  struct Case {
    const char* loadError;
    bool error;
    int code;
  } cases[] = {{"noFill", true, 3}, {"network", true, 2}, {"none", false, 0}};
  for (const auto& c : cases) {
    // The error name is spliced between two literals; the first case becomes {"fill": false,
    // "loadError": "noFill"}.
    DesktopAdNetwork net(thread, profile((std::string(R"({"fill": false, "loadError": ")") + c.loadError + "\"}").c_str()));
    bool answered = false;
    net.loadRewardedAd("u", {}, [&](std::shared_ptr<RewardedAd> ad, std::optional<AdError> e) {
      answered = true;
      EXPECT_FALSE(ad);
      EXPECT_EQ(e.has_value(), c.error) << c.loadError;
      if (e) {
        EXPECT_EQ(e->code, c.code);
      }
    });
    thread.advance(1);
    EXPECT_TRUE(answered) << c.loadError;
  }
}

// One scripted failure uses the profile's error, the second load fills, and the third fails for
// lack of a connection. The offline error takes the place of the profile's "timeout".
TEST_F(DesktopAdNetworkTest, LoadsFailFirstAsScriptedAndWhileOffline) {
  DesktopAdNetwork net(thread, profile(R"({"failFirst": 1, "loadError": "timeout"})"));
  bool online = true;
  // The callback reads the local by reference, so flipping it below changes the answer without
  // setting a new callback.
  net.setReachability([&] { return online; });
  std::vector<std::string> seen;
  auto load = [&] {
    net.loadInterstitialAd("u", {}, [&](std::shared_ptr<InterstitialAd> ad, std::optional<AdError> e) {
      seen.push_back(ad ? "loaded" : e ? e->message : "nothing");
    });
    thread.advance(1);
  };
  load();
  load();
  online = false;
  load();
  EXPECT_EQ(seen, (std::vector<std::string>{"Request timed out.", "loaded", "Network error."}));
}

// With the option on, a finished load waits in the network until pumpMainThread() runs it on the
// calling thread and returns how many events it raised.
TEST_F(DesktopAdNetworkTest, MainThreadOptionHoldsEventsForThePump) {
  DesktopAdNetwork net(thread, profile(R"({"loadSeconds": 0})"));
  net.setRaiseAdEventsOnMainThread(true);
  std::thread::id at;
  net.loadAppOpenAd("u", {}, [&](std::shared_ptr<AppOpenAd>, std::optional<AdError>) { at = std::this_thread::get_id(); });
  thread.advance(0.1);
  // A default-constructed id stands for no thread, so equality here means the callback has not
  // run.
  EXPECT_EQ(at, std::thread::id()) << "nothing raised before the pump";
  EXPECT_EQ(net.pumpMainThread(), 1u);
  EXPECT_EQ(at, main);
}

// The show starts at clock 0.1, which puts the reward at 4.1 and the close at 5.1. The steps stop
// at 4.0, 4.2 and 5.2, one on each side of both moments. The revenue of 0.02 is reported in
// micros: 0.02 times 1,000,000 is 20000.
TEST_F(DesktopAdNetworkTest, ARewardedOverlayRewardsThenClosesItself) {
  DesktopAdNetwork net(thread, profile(R"({"loadSeconds": 0, "showSeconds": 5, "rewardSeconds": 4, "revenue": 0.02})"));
  std::shared_ptr<RewardedAd> ad;
  net.loadRewardedAd("u", {}, [&](std::shared_ptr<RewardedAd> a, std::optional<AdError>) { ad = a; });
  thread.advance(0.1);
  ASSERT_TRUE(ad);
  std::vector<std::string> events;
  std::mutex m;
  auto note = [&](std::string e) {
    std::lock_guard lock(m);
    events.push_back(std::move(e));
  };
  ad->onAdFullScreenContentOpened.subscribe([&] { note("opened"); });
  ad->onAdPaid.subscribe([&](const AdValue& v) { note("paid " + std::to_string(v.valueMicros) + " " + v.currencyCode); });
  ad->onAdFullScreenContentClosed.subscribe([&] { note("closed"); });
  ad->show([&](const AdReward&) { note("reward"); });
  // The ad is used up and the overlay is up as soon as show() returns, before the clock moves.
  EXPECT_FALSE(ad->canShowAd());
  ASSERT_TRUE(net.overlay());
  EXPECT_EQ(net.overlay()->format, "rewarded");
  thread.advance(3.9);
  EXPECT_EQ(events, (std::vector<std::string>{"opened", "paid 20000 USD"}));
  thread.advance(0.2);
  EXPECT_TRUE(net.overlay()->rewardGranted);
  thread.advance(1);
  EXPECT_EQ(events, (std::vector<std::string>{"opened", "paid 20000 USD", "reward", "closed"}));
  EXPECT_FALSE(net.overlay());
  EXPECT_EQ(activity, (std::vector<std::string>{"rewarded admob shown", "rewarded admob closed"}));
}

// Closing by hand ends the show before the reward is earned, yet the closed event must still
// arrive.
TEST_F(DesktopAdNetworkTest, ClosingARewardedAdEarlyGivesNoReward) {
  DesktopAdNetwork net(thread, profile(R"({"loadSeconds": 0})"));
  std::shared_ptr<RewardedAd> ad;
  net.loadRewardedAd("u", {}, [&](std::shared_ptr<RewardedAd> a, std::optional<AdError>) { ad = a; });
  thread.advance(0.1);
  std::atomic<int> rewards{0}, closes{0};
  ad->onAdFullScreenContentClosed.subscribe([&] { ++closes; });
  ad->show([&](const AdReward&) { ++rewards; });
  thread.advance(1);
  EXPECT_TRUE(net.closeOverlay());
  // Gives tasks left over from the show time to run: they must neither grant the reward late nor
  // report a second close.
  thread.advance(10);
  EXPECT_EQ(rewards, 0);
  EXPECT_EQ(closes, 1);
}

// The load itself succeeds; the error comes out only at the show, through the failed event, and no
// overlay is left behind.
TEST_F(DesktopAdNetworkTest, ADisplayErrorFailsTheShowAndShowsNothing) {
  DesktopAdNetwork net(thread, profile(R"({"loadSeconds": 0, "displayError": true})"));
  std::shared_ptr<InterstitialAd> ad;
  net.loadInterstitialAd("u", {}, [&](std::shared_ptr<InterstitialAd> a, std::optional<AdError>) { ad = a; });
  thread.advance(0.1);
  std::atomic<int> failed{0};
  ad->onAdFullScreenContentFailed.subscribe([&](const AdError&) { ++failed; });
  ad->show();
  thread.advance(0.1);
  EXPECT_EQ(failed, 1);
  EXPECT_FALSE(net.overlay());
}

// The banner is 320 by 50 on a 400 by 800 screen, so the bottom centre is x = (400 - 320) / 2 = 40
// and y = 800 - 50 = 750. The rectangle keeps the coordinates it was given, and it stays invisible
// because it is never loaded.
TEST_F(DesktopAdNetworkTest, BannersHaveAPlaceAndAVisibleState) {
  DesktopAdNetwork net(thread, profile(R"({"loadSeconds": 0.5, "screen": {"width": 400, "height": 800}})"));
  auto banner = net.createBannerView("b", AdSize::banner(), AdPosition::Bottom);
  auto rect = net.createBannerView("r", AdSize::mediumRectangle(), 12, 40);
  std::atomic<int> paid{0};
  banner->onAdPaid.subscribe([&](const AdValue&) { ++paid; });
  banner->loadAd({});
  thread.advance(1);
  auto views = net.views();
  ASSERT_EQ(views.size(), 2u);
  EXPECT_EQ(views[0].format, "banner");
  EXPECT_EQ(views[0].x, 40);
  EXPECT_EQ(views[0].y, 750);
  EXPECT_TRUE(views[0].visible);
  EXPECT_EQ(views[1].format, "mrec");
  EXPECT_EQ(views[1].x, 12);
  EXPECT_EQ(views[1].y, 40);
  EXPECT_FALSE(views[1].visible) << "not loaded";
  EXPECT_EQ(paid, 1);
  banner->hide();
  EXPECT_FALSE(net.views()[0].visible);
  banner->show();
  thread.advance(0.1);
  EXPECT_EQ(paid, 1) << "one impression per load";
  banner->destroy();
  EXPECT_EQ(net.views().size(), 1u);
  // The first "shown" comes from the load, with no call to show(). The unloaded rectangle adds no
  // note.
  EXPECT_EQ(activity, (std::vector<std::string>{"banner admob shown", "banner admob hidden", "banner admob shown",
                                                "banner admob destroyed"}));
}

// Each run builds a new thread and network, so the seeded choices start over. Finding both
// outcomes among the 20 loads shows that chance was really at work, without which equal runs would
// prove little.
TEST_F(DesktopAdNetworkTest, TheSameProfileGivesTheSameRunTwice) {
  auto run = [&] {
    AdNetworkThread t(AdNetworkThread::Mode::Stepped);
    DesktopAdNetwork net(t, profile(R"({"fill": 0.5, "seed": 9})"));
    std::string outcomes;
    std::mutex m;
    for (int i = 0; i < 20; ++i)
      net.loadInterstitialAd("u", {}, [&](std::shared_ptr<InterstitialAd> ad, std::optional<AdError>) {
        std::lock_guard lock(m);
        outcomes += ad ? 'F' : '-';
      });
    t.advance(1);
    return outcomes;
  };
  std::string first = run();
  EXPECT_EQ(first.size(), 20u);
  EXPECT_NE(first.find('F'), std::string::npos);
  EXPECT_NE(first.find('-'), std::string::npos);
  EXPECT_EQ(first, run());
}

// The view is still held after its network is destroyed. Calls on it must be accepted and do
// nothing, even when the shared thread moves on.
TEST_F(DesktopAdNetworkTest, ViewsAndAdsOutlivingTheNetworkGoQuiet) {
  std::shared_ptr<AdBannerView> banner;
  {
    DesktopAdNetwork net(thread, profile(R"({})"));
    banner = net.createBannerView("b", AdSize::banner(), AdPosition::Top);
  }
  int loaded = 0;
  banner->onBannerAdLoaded.subscribe([&] { ++loaded; });
  banner->loadAd({});
  banner->show();
  thread.advance(5);
  EXPECT_EQ(loaded, 0);
}

}  // namespace
}  // namespace rr
