// Routing of the game's ad requests: no provider, the account gate, which network serves
// which format, banners and the rectangle banner.
#include <gtest/gtest.h>

#include "ads/rect_banner.h"
#include "ads_manager_fixture.h"

namespace rr {
namespace {

using RoutingTest = AdsManagerFixture;

// Makes a callback that appends, for example, "complete:Interstitial Shown". The list is captured
// by reference and must outlive any provider that keeps the callback; the name is copied.
StatusCallback record(std::vector<std::string>& out, const std::string& name) {
  return [&out, name](const std::string& status) { out.push_back(name + ":" + status); };
}

// Before the loaded event the manager has no providers. Show requests then end silently, without
// even the failed callback, and only the reward request gives the player a sign, the notice.
TEST_F(RoutingTest, WithoutProvidersNothingIsReadyNothingCallsBackAndRewardShowsTheNoticeFor1_5s) {
  AdsManager& m = start();
  ASSERT_TRUE(m._adsProviders.empty()) << "no provider before the loaded event";
  std::vector<std::string> called;

  EXPECT_FALSE(m.CheckInterstitialIsAvailable());
  EXPECT_FALSE(m.CheckStaticInterstitialIsAvailable());
  EXPECT_FALSE(m.CheckRewardIsAvailable());
  EXPECT_FALSE(m.CheckBannerIsAvailable(nullptr));
  m.ShowInterstitial(record(called, "complete"), record(called, "skipped"), record(called, "failed"));
  m.ShowStaticInterstitial(record(called, "complete"), record(called, "skipped"), record(called, "failed"));
  m.ShowRewardAd(record(called, "complete"), record(called, "skipped"), record(called, "failed"));

  // A Ref is used because it turns false once the object is destroyed, which is what the later
  // checks read. A raw pointer would dangle.
  Ref<Object> notice(child("NoRewardNotice(Clone)"));
  ASSERT_TRUE(notice) << "the notice is made under the manager";
  // 1.46 s is 73 frames of 0.02 s, and the next 0.06 s brings the total to 1.52 s. The two checks
  // thus lie on either side of 1.5 s without depending on the exact frame.
  run(1.46);
  EXPECT_TRUE(notice) << "still up just before 1.5 s";
  run(0.06);
  EXPECT_FALSE(notice) << "gone 1.5 s after the request";
  run(3);
  EXPECT_TRUE(called.empty());
  // The fixture selects GooglePlay, so the silence above comes from the empty provider list and
  // not from the account gate.
  EXPECT_FALSE(log.contains(LogLevel::Error, "No Account Selected!"));
}

TEST_F(RoutingTest, NoticeTemplateMissingMeansNothingIsMade) {
  // This runs after the fixture has assigned its own prefab, so the empty reference wins.
  configure = [](AdsManager& m) { m.noRewardAdPanel = {}; };
  AdsManager& m = start();
  size_t before = m.object().children().size();
  m.ShowRewardAd();
  EXPECT_EQ(m.object().children().size(), before);
}

// Each format is set to Admob and the primary provider holds every ad, so the account is the one
// thing left that can refuse a request.
TEST_F(RoutingTest, AccountNoneRefusesTheGatedOperationsWithTheErrorAndShowsNoNotice) {
  configure = [](AdsManager& m) {
    m.interstitialNetworkType = NetworkType::Admob;
    m.rewardedNetworkType = NetworkType::Admob;
    m.bannerNetworkType = NetworkType::Admob;
  };
  AdsManager& m = start();
  loaded({});
  ScriptedProvider& primary = provider(0);
  primary.interstitialLoaded = primary.staticLoaded = primary.rewardLoaded = primary.bannerLoaded = true;
  // Changed only after the loaded event, so the providers already exist and could serve. The calls
  // made while they started are then cleared, which lets the list show just what the gated
  // operations cause.
  m.accountName = Account::None;
  calls.clear();

  struct Case {
    const char* name;
    std::function<void()> call;
  };
  // Each entry is one public operation that must stop at the account gate. An operation that gains
  // or loses the gate belongs in or out of this table.
  const std::vector<Case> gated = {
      {"ShowBanner", [&] { m.ShowBanner(); }},
      {"HideBanner", [&] { m.HideBanner(); }},
      {"ShowHideBanner", [&] { m.ShowHideBanner(); }},
      {"DestroyBanner", [&] { m.DestroyBanner(); }},
      {"ShowInterstitial", [&] { m.ShowInterstitial(); }},
      {"ShowStaticInterstitial", [&] { m.ShowStaticInterstitial(); }},
      {"ShowRewardAd", [&] { m.ShowRewardAd(); }},
      {"CheckRewardIsAvailable", [&] { EXPECT_FALSE(m.CheckRewardIsAvailable()); }},
      {"OnConsentUser", [&] { m.OnConsentUser(true, 21); }},
  };
  for (const Case& c : gated) {
    log.clear();
    c.call();
    // Counting exactly one message also catches an operation that passes through the gate twice,
    // for example by calling another gated one.
    EXPECT_EQ(log.count("No Account Selected!"), 1u) << c.name;
    EXPECT_TRUE(log.contains(LogLevel::Error, "No Account Selected!")) << c.name;
  }
  // The streamed text is evaluated only when the expectation fails, and then the list has a first
  // element, so front() is not reached on an empty list.
  EXPECT_TRUE(calls.empty()) << "no provider was asked: " << calls.front();
  EXPECT_EQ(m.object().find("NoRewardNotice(Clone)"), nullptr);
  // The refused consent call carried true and 21; neither the age nor the stored consent may keep
  // a trace of it.
  EXPECT_EQ(m.GetUserCurrentAge(), 0);
  EXPECT_EQ(store->getInt("consent"), 0);

  // The interstitial checks answer false without logging, unlike the reward check in the table
  // above. The banner check answers true because the primary provider has a banner and the setting
  // names its network.
  log.clear();
  EXPECT_FALSE(m.CheckInterstitialIsAvailable());
  EXPECT_FALSE(m.CheckStaticInterstitialIsAvailable());
  EXPECT_TRUE(m.CheckBannerIsAvailable(nullptr)) << "the banner check does not test the account";
  EXPECT_TRUE(log.texts().empty());
}

// Both providers hold all full-screen ads, so the settings alone decide: interstitial 2 goes to
// Mediation, reward 1 to Primary, and the static format has no setting of its own.
TEST_F(RoutingTest, OnlyTheConfiguredNetworkServesEachFormat) {
  AdsManager& m = start();
  loaded({{"interstitial", "2"}, {"reward", "1"}});
  ScriptedProvider& primary = provider(0);
  ScriptedProvider& mediation = provider(1);
  for (ScriptedProvider* p : {&primary, &mediation}) p->interstitialLoaded = p->staticLoaded = p->rewardLoaded = true;
  calls.clear();

  m.ShowInterstitial();
  m.ShowRewardAd();
  m.ShowStaticInterstitial();
  EXPECT_EQ(calls, (std::vector<std::string>{"Mediation:ShowInterstitialAd", "Primary:ShowRewardedAd",
                                             "Primary:ShowStaticInterstitialAd"}));

  // The mediation network holds nothing: the primary one is never asked in its place.
  calls.clear();
  // Primary still has an interstitial loaded at this point, so an empty call list shows that there
  // is no fallback to another network.
  mediation.interstitialLoaded = false;
  EXPECT_FALSE(m.CheckInterstitialIsAvailable());
  m.ShowInterstitial();
  EXPECT_TRUE(calls.empty());

  // The static interstitial stays with the primary network whatever the settings say.
  m.OnFirebaseRemoteConfigUpdated(nullptr);
  // The reward setting moves from Primary to Mediation and the interstitial setting goes to None.
  // The static interstitial must still be served, since it does not follow the interstitial
  // setting.
  remote.setActiveValues({{"interstitial", "0"}, {"reward", "2"}});
  m.OnFirebaseRemoteConfigUpdated(&remote);
  EXPECT_EQ(m.interstitialNetworkType, NetworkType::None);
  EXPECT_TRUE(m.CheckStaticInterstitialIsAvailable());
  EXPECT_TRUE(m.CheckRewardIsAvailable());
  m.ShowStaticInterstitial();
  m.ShowRewardAd();
  EXPECT_EQ(calls, (std::vector<std::string>{"Primary:ShowStaticInterstitialAd", "Mediation:ShowRewardedAd"}));
}

// The provider keeps the callback when the show starts and calls it when the ad closes, so the
// caller's status text arrives later and unchanged. Empty skipped and failed callbacks are
// accepted.
TEST_F(RoutingTest, FirstReadyProviderInOrderShowsAndItsCallbacksAreKeptForLater) {
  configure = [](AdsManager& m) { m.interstitialNetworkType = NetworkType::Admob; };
  AdsManager& m = start();
  loaded({});
  ScriptedProvider& primary = provider(0);
  primary.interstitialLoaded = true;
  std::vector<std::string> called;
  m.ShowInterstitial(record(called, "complete"), {}, {}, "ignored placement");
  EXPECT_TRUE(called.empty()) << "never during the show call";
  primary.complete("Interstitial Shown");
  EXPECT_EQ(called, (std::vector<std::string>{"complete:Interstitial Shown"}));
}

// Banner calls are sent to each provider in list order, and a provider whose network is not
// configured declines by returning false. The logs therefore name both providers, while just
// Mediation records a show.
TEST_F(RoutingTest, BannerOperationsGoToEveryProviderAndTakeTheLiveRectangleAlong) {
  configure = [](AdsManager& m) { m.bannerNetworkType = NetworkType::Applovin; };
  AdsManager& m = start();
  loaded({});
  calls.clear();

  EXPECT_EQ(AdsManager::describe(&provider(0)), "Primary (" + provider(0).typeName() + ")");
  m.ShowBanner();
  EXPECT_EQ(calls, (std::vector<std::string>{"Mediation:ShowBannerAd"})) << "each provider decides for itself";
  EXPECT_TRUE(log.contains("AdsManager : Showing Banner Ad... " + AdsManager::describe(&provider(0))));
  EXPECT_TRUE(log.contains("AdsManager : Showing Banner Ad... " + AdsManager::describe(&provider(1))));

  // A live rectangle widget is shown and hidden with the banners.
  Object* widget = Object::create("RectWidget");
  // The widget is a free object, not a child of the manager. Being alive and active is enough for
  // the manager to take the rectangle along.
  widget->addComponent<RectBanner>();
  calls.clear();
  m.ShowBanner();
  m.HideBanner();
  // All providers get the banner call first and the rectangle call afterwards. The rectangle calls
  // reach both providers, because they do not look at the banner setting.
  EXPECT_EQ(calls, (std::vector<std::string>{"Mediation:ShowBannerAd", "Primary:ShowRectBanner",
                                             "Mediation:ShowRectBanner", "Primary:HideBanner",
                                             "Mediation:HideBanner", "Primary:HideRectBanner",
                                             "Mediation:HideRectBanner"}));

  // An inactive widget no longer counts as live, so the calls below must contain no rectangle
  // entries.
  widget->setActive(false);
  calls.clear();
  m.ShowHideBanner();
  m.ShowBannerAtTop();
  EXPECT_EQ(m.bannerPlacement, BannerPlacement::Top);
  m.ShowBannerAtBottom();
  EXPECT_EQ(m.bannerPlacement, BannerPlacement::Bottom);
  log.clear();
  m.DestroyBanner();
  // Changing the placement destroys the banner on both providers and then shows it again. The ten
  // entries are two for ShowHideBanner, three for the top, three for the bottom and two for the
  // final DestroyBanner.
  EXPECT_EQ(calls, (std::vector<std::string>{"Primary:ShowHideBanner", "Mediation:ShowHideBanner",
                                             "Primary:DestroyBanner", "Mediation:DestroyBanner",
                                             "Mediation:ShowBannerAd", "Primary:DestroyBanner",
                                             "Mediation:DestroyBanner", "Mediation:ShowBannerAd",
                                             "Primary:DestroyBanner", "Mediation:DestroyBanner"}));
  EXPECT_TRUE(log.contains("Destroy Banner"));
}

// The argument is the provider to leave out, not the one to load. With Primary given, Mediation
// alone is asked, whatever network the banner setting names.
TEST_F(RoutingTest, LoadBannerAdSkipsTheGivenProviderOnlyInAutomaticMode) {
  configure = [](AdsManager& m) { m.bannerNetworkType = NetworkType::Admob; };
  AdsManager& m = start();
  loaded({});
  ScriptedProvider& primary = provider(0);
  ScriptedProvider& mediation = provider(1);
  calls.clear();

  m.LoadBannerAd(&primary);
  EXPECT_EQ(calls, (std::vector<std::string>{"Mediation:LoadBannerAD"}));
  EXPECT_TRUE(log.contains("discarding the banner for  : " + AdsManager::describe(&primary)));

  // In these modes no provider is asked, not even the ones other than the argument.
  for (BannerInitState mode : {BannerInitState::ManualInitialize, BannerInitState::Disable}) {
    m.bannerInitState = mode;
    calls.clear();
    m.LoadBannerAd(&primary);
    EXPECT_TRUE(calls.empty());
  }

  // Only Primary has a banner. Leaving out nobody or Mediation still finds it; leaving out Primary
  // leaves just Mediation, which has none.
  primary.bannerLoaded = true;
  EXPECT_TRUE(m.CheckBannerIsAvailable(nullptr));
  EXPECT_TRUE(m.CheckBannerIsAvailable(&mediation));
  EXPECT_FALSE(m.CheckBannerIsAvailable(&primary)) << "only providers other than the given one count";
}

TEST_F(RoutingTest, RectangleCallsCatchOnlyMissingObjectFailures) {
  AdsManager& m = start();
  loaded({});
  ScriptedProvider& primary = provider(0);
  // The scripted provider throws before it records the call, so a failing Primary leaves no entry
  // in the list.
  primary.rectFailure = ScriptedProvider::RectFailure::MissingObject;
  calls.clear();

  m.ShowRectBanner();
  m.HideRectBanner();
  EXPECT_TRUE(log.contains("ShowRectBanner: banner view is gone"));
  EXPECT_TRUE(log.contains("HideRectBanner: banner view is gone"));
  EXPECT_EQ(calls, (std::vector<std::string>{"Mediation:ShowRectBanner", "Mediation:HideRectBanner"}))
      << "the next provider is still asked";

  // Errors of another type must reach the caller; a wider catch in the manager would hide them and
  // break this expectation.
  primary.rectFailure = ScriptedProvider::RectFailure::Other;
  EXPECT_THROW(m.ShowRectBanner(), std::runtime_error);

  // Hiding does nothing while the manager's object is switched off.
  primary.rectFailure = ScriptedProvider::RectFailure::None;
  m.object().setActive(false);
  calls.clear();
  m.HideRectBanner();
  EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace rr
