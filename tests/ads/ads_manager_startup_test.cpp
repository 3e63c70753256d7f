// Start-up: one manager per run, the consent gate, providers started 3 s apart in real
// time, leaving the start scene by timer or at the first app-open close, the static
// interstitial standing in for the app-open ad from the second launch on, and the
// no-internet panel.
#include <gtest/gtest.h>

#include "ads_manager_fixture.h"
#include "core/time.h"
#include "scene/reflection.h"
#include "services/remote_config_manager.h"

namespace rr {
namespace {

using StartupTest = AdsManagerFixture;

// The launch counter goes up once per run, from the stored 4 to 5, by the manager that stays. That
// manager moves to the persistent scene, which is why loading Menu does not destroy it.
TEST_F(StartupTest, OneManagerPerRunCountsLaunchesAndSurvivesSceneChanges) {
  store->setInt("FirstOpen", 4);
  AdsManager& first = start();
  EXPECT_EQ(store->getInt("FirstOpen"), 5);
  EXPECT_EQ(first.object().scene(), &engine.scenes().persistentScene());

  engine.scenes().loadScene("Menu");
  run(0.02);
  ASSERT_EQ(AdsManager::Instance.get(), &first);

  // Entering the start scene again makes a second manager, which removes itself.
  engine.scenes().loadScene("Splash");
  // Two frames, so that both the scene change and the removal of the second manager have taken
  // effect before the checks.
  run(0.04);
  EXPECT_EQ(AdsManager::Instance.get(), &first);
  EXPECT_EQ(store->getInt("FirstOpen"), 5) << "the duplicate does not count a launch";
  // The surviving manager lives in the persistent scene, so a hit in the active scene could only
  // be the duplicate.
  EXPECT_EQ(engine.scenes().activeScene()->find("AdsManager"), nullptr);
}

TEST_F(StartupTest, TheRemoteConfigurationsEventsReachTheManager) {
  // The events are static and shared by the whole program, so sizes are compared with this
  // starting value and not with zero.
  size_t before = RemoteConfigManager::FirebaseRemoteConfigLoadedEvent.size();
  AdsManager& m = start();
  EXPECT_EQ(RemoteConfigManager::FirebaseRemoteConfigLoadedEvent.size(), before + 1);
  remote.setActiveValues({{"interstitial", "2"}});
  // Raised through the event itself and not through the fixture's loaded(), so the subscription is
  // tested along with the handler.
  RemoteConfigManager::FirebaseRemoteConfigLoadedEvent(&remote);
  EXPECT_EQ(m.remoteConfig(), &remote);
  EXPECT_EQ(m.interstitialNetworkType, NetworkType::Applovin);
  EXPECT_EQ(factoryRuns, 1);
  remote.setActiveValues({{"interstitial", "1"}});
  RemoteConfigManager::FirebaseRemoteConfigUpdatedEvent(&remote);
  EXPECT_EQ(m.interstitialNetworkType, NetworkType::Admob);

  // A duplicate manager subscribes to nothing; a destroyed one leaves the events.
  engine.scenes().loadScene("Splash");
  run(0.04);
  EXPECT_EQ(RemoteConfigManager::FirebaseRemoteConfigLoadedEvent.size(), before + 1);
  // Destruction needs a frame to complete. Afterwards both events must be back at their earlier
  // size; a handler left behind would be called on a destroyed manager.
  Object::destroy(&m.object());
  run(0.02);
  EXPECT_EQ(RemoteConfigManager::FirebaseRemoteConfigLoadedEvent.size(), before);
  EXPECT_EQ(RemoteConfigManager::FirebaseRemoteConfigUpdatedEvent.size(), before);
}

// The timer starts with the manager and needs no remote configuration. The switch also makes the
// no-internet panel, as a child of the manager so that it outlives scene changes.
TEST_F(StartupTest, TimedSwitchLeavesTheStartSceneAfterSplashSceneSwitchTime) {
  configure = [](AdsManager& m) {
    m.splashSceneSwitch = SplashSceneSwitcher::Enable;
    m.splashSceneSwitchTime = 4;
    m.internetConnectivityPanel = AssetRef<Prefab>("prefabs/NoInternet.json");
  };
  AdsManager& m = start();
  EXPECT_TRUE(m._checkSceneIsAlreadyInLoading);
  // The flag checked above is already set, so this call must not start a second timer. The count
  // of one log line at the end would catch it.
  m.LoadMainScene();  // armed once only

  // 3.98 s is 199 frames of 0.02 s; the single frame that follows reaches 4.00 s and performs the
  // switch.
  run(3.98);
  EXPECT_EQ(engine.scenes().activeSceneName(), "Splash");
  EXPECT_FALSE(m.isSceneSwitchedForAppOpen);
  // The scene names the prefab from the start, but the panel is not made until the switch.
  EXPECT_FALSE(m._internetConnectivityPanel);
  run(0.02);
  EXPECT_EQ(engine.scenes().activeSceneName(), "Menu") << "no loaded event is needed for the switch";
  EXPECT_TRUE(m.isSceneSwitchedForAppOpen);
  ASSERT_TRUE(m._internetConnectivityPanel);
  EXPECT_EQ(m._internetConnectivityPanel->parent(), &m.object());
  run(10);
  EXPECT_EQ(log.count("Next Scene Loaded..."), 1u);
}

// Neither the passing of time nor an app-open close may move the player while the switch is
// disabled, and leaving by other means does not set the switched flag either.
TEST_F(StartupTest, WithSwitchDisabledTheManagerNeverChangesScene) {
  AdsManager& m = start();  // Disable is the default
  loaded({});
  run(12);
  m.RunOnLoadSceneOnAppOpenCloseOnStart();
  run(0.1);
  EXPECT_EQ(engine.scenes().activeSceneName(), "Splash");
  EXPECT_FALSE(log.contains("Next Scene Loaded..."));
  engine.scenes().loadScene("Game");
  run(0.02);
  EXPECT_FALSE(m.isSceneSwitchedForAppOpen) << "with the switch off, leaving is not the manager's business";
}

// A scene opened before the switch (the game started at it for work on it) stays open:
// the timer and the first app-open close do the rest of the switch, not the scene change.
TEST_F(StartupTest, ASceneEnteredBeforeTheSwitchStaysOpen) {
  configure = [](AdsManager& m) {
    m.splashSceneSwitch = SplashSceneSwitcher::Enable;
    m.splashSceneSwitchTime = 4;
    m.internetConnectivityPanel = AssetRef<Prefab>("prefabs/NoInternet.json");
  };
  AdsManager& m = start();
  EXPECT_FALSE(m.isSceneSwitchedForAppOpen) << "its own start scene is no way out";
  engine.scenes().loadScene("Game");
  // Entering another scene sets the switched flag at once, but the panel has to wait for the
  // timer, which keeps running from the start.
  run(0.02);
  EXPECT_TRUE(m.isSceneSwitchedForAppOpen) << "no start-up app-open ad over the game";
  EXPECT_FALSE(m._internetConnectivityPanel);
  // Registers the switch for the next app-open close, so that the later close has something to
  // run.
  loaded({});
  run(4);
  EXPECT_EQ(engine.scenes().activeSceneName(), "Game");
  EXPECT_TRUE(log.contains("AdsManager: staying in \"Game\", entered before the switch"));
  EXPECT_FALSE(log.contains("Next Scene Loaded..."));
  EXPECT_TRUE(m._internetConnectivityPanel) << "the rest of the switch came at its time";

  m.RunOnLoadSceneOnAppOpenCloseOnStart();  // an app-open ad closes
  run(0.02);
  EXPECT_EQ(engine.scenes().activeSceneName(), "Game");

  // Back in the start scene, the switch moves on from it as usual.
  engine.scenes().loadScene("Splash");
  // Returning to the start scene makes the switch possible again. The close comes well before the
  // 4 s timer could end, so Menu is reached through the new registration. The single log line
  // covers the whole test, since staying in Game logged none.
  run(0.02);
  loaded({});
  m.RunOnLoadSceneOnAppOpenCloseOnStart();
  run(0.02);
  EXPECT_EQ(engine.scenes().activeSceneName(), "Menu");
  EXPECT_EQ(log.count("Next Scene Loaded..."), 1u);
}

// Whichever comes first, the ad's close or the timer, does the switch. Here the close comes at 2 s
// and must also stop the timer, or the start scene would be left a second time during the next 10
// s.
TEST_F(StartupTest, FirstAppOpenCloseLeavesEarlyAndCancelsTheTimer) {
  configure = [](AdsManager& m) { m.splashSceneSwitch = SplashSceneSwitcher::Enable; };
  AdsManager& m = start();
  loaded({});
  ASSERT_EQ(m.OnLoadSceneOnAppOpenCloseOnStart.size(), 1u);
  run(2);

  m.RunOnLoadSceneOnAppOpenCloseOnStart();  // the start-up app-open ad closes
  // Running the list also empties it, so a later app-open close has nothing left to repeat.
  EXPECT_TRUE(m.OnLoadSceneOnAppOpenCloseOnStart.empty());
  run(0.02);
  EXPECT_EQ(engine.scenes().activeSceneName(), "Menu");
  run(10);
  EXPECT_EQ(log.count("Next Scene Loaded..."), 1u) << "the timed switch was cancelled";
}

// The opposite order: the timer switches while the registration is still waiting. When the ad
// closes afterwards, the waiting entry must see that the start scene has been left.
TEST_F(StartupTest, AnAppOpenCloseAfterTheTimedSwitchReloadsNothing) {
  configure = [](AdsManager& m) { m.splashSceneSwitch = SplashSceneSwitcher::Enable; };
  AdsManager& m = start();
  loaded({});
  ASSERT_EQ(m.OnLoadSceneOnAppOpenCloseOnStart.size(), 1u);  // the start-up ad is up
  run(10);  // and the splash time passes under it
  ASSERT_EQ(engine.scenes().activeSceneName(), "Menu");
  // Moving on to Game makes a wrong reload visible, since loading the next scene again would put
  // the player back in Menu.
  engine.scenes().loadScene("Game");
  run(0.02);
  m.RunOnLoadSceneOnAppOpenCloseOnStart();  // the player closes it
  run(0.02);
  EXPECT_EQ(engine.scenes().activeSceneName(), "Game");
  EXPECT_EQ(log.count("Next Scene Loaded..."), 1u);
}

// The timer belongs to each stay in the start scene, not to the run as a whole: it starts afresh
// on return although the manager is the same one.
TEST_F(StartupTest, BackInTheStartSceneTheSwitchRunsAgainAfterTheSplashTime) {
  configure = [](AdsManager& m) {
    m.splashSceneSwitch = SplashSceneSwitcher::Enable;
    m.splashSceneSwitchTime = 4;
  };
  start();
  run(4.02);
  ASSERT_EQ(engine.scenes().activeSceneName(), "Menu");
  engine.scenes().loadScene("Splash");  // a course's end zone goes back to build position 0
  // 3.9 s after the return the splash time of 4 s has not passed yet; another 0.2 s takes it past
  // that mark.
  run(3.9);
  EXPECT_EQ(engine.scenes().activeSceneName(), "Splash");
  run(0.2);
  EXPECT_EQ(engine.scenes().activeSceneName(), "Menu");
  EXPECT_EQ(log.count("Next Scene Loaded..."), 2u);
  EXPECT_EQ(AdsManager::Instance->object().scene(), &engine.scenes().persistentScene()) << "still the first manager";
}

// A repeated loaded event applies the new keys and reopens the app-open gate, but does not make
// the providers again. It does add another registration each time, so these can pile up until a
// close runs them.
TEST_F(StartupTest, SecondLoadedEventStartsNothingNewButQueuesAnotherSwitch) {
  configure = [](AdsManager& m) { m.splashSceneSwitch = SplashSceneSwitcher::Enable; };
  AdsManager& m = start();
  loaded({});
  run(10);  // timer: the start scene is left
  ASSERT_EQ(engine.scenes().activeSceneName(), "Menu");
  // Closed by hand to show that the second loaded event opens it again.
  m.isReadyToShowAppOpen = false;

  loaded({{"interstitial", "1"}});  // the 60 s retry
  EXPECT_EQ(factoryRuns, 1) << "providers are made once";
  EXPECT_EQ(m._adsProviders.size(), 2u);
  EXPECT_TRUE(m.isReadyToShowAppOpen);
  EXPECT_EQ(m.interstitialNetworkType, NetworkType::Admob);
  // The timed switch does not remove the first registration, so the second event makes two.
  ASSERT_EQ(m.OnLoadSceneOnAppOpenCloseOnStart.size(), 2u);

  // The next app-open close runs each registration, but the start scene has been left
  // already: the player stays where they are.
  engine.scenes().loadScene("Game");
  run(0.02);
  log.clear();
  m.RunOnLoadSceneOnAppOpenCloseOnStart();
  run(0.02);
  EXPECT_FALSE(log.contains("Next Scene Loaded..."));
  EXPECT_EQ(engine.scenes().activeSceneName(), "Game");
  EXPECT_TRUE(m.OnLoadSceneOnAppOpenCloseOnStart.empty());

  // A provider's non-start-up app-open load empties the list without running it.
  loaded({});
  m.OnLoadSceneOnAppOpenCloseOnStart.clear();
  log.clear();
  m.RunOnLoadSceneOnAppOpenCloseOnStart();
  EXPECT_FALSE(log.contains("Next Scene Loaded..."));
}

// The first provider starts within the loaded event and the next one 3 s later, measured in real
// time so that a paused game does not delay it.
TEST_F(StartupTest, ProvidersStartInOrderThreeRealSecondsApart) {
  AdsManager& m = start();
  // With a scale of 0 the game clock stands still while frames still advance the real clock; the
  // last check confirms that no game time passed.
  Time::setTimeScale(0);  // a frozen game does not hold the networks back
  loaded({});
  ASSERT_EQ(m._adsProviders.size(), 2u);
  ScriptedProvider& primary = provider(0);
  ScriptedProvider& mediation = provider(1);
  EXPECT_EQ(primary.initializedAtReal, 0) << "the primary network starts at once";
  // The field starts at -1, so a negative value means Initialize has not run, and 0 means it ran
  // before the first frame.
  EXPECT_LT(mediation.initializedAtReal, 0);

  // 149 frames of 0.02 s make 2.98 s; the 150th reaches 3.00 s. The tolerance below allows for
  // rounding in the summed frame times.
  for (int i = 0; i < 149; ++i) engine.frame(0.02);
  EXPECT_LT(mediation.initializedAtReal, 0) << "not before 3 s";
  engine.frame(0.02);
  EXPECT_NEAR(mediation.initializedAtReal, 3.0, 1e-6);
  EXPECT_EQ(calls, (std::vector<std::string>{"Primary:Initialize", "Mediation:Initialize"}));
  EXPECT_EQ(engine.clock().gameTime, 0);
}

// With no factory set, the manager finds the provider types by name and adds them as components to
// its own object.
TEST_F(StartupTest, WithoutAFactoryTheNetworkProvidersGoOnTheManagersObjectPrimaryFirst) {
  AdsManager::setProviderFactory({});
  AdsManager& m = start();
  loaded({});
  std::vector<std::string> expected;
  // Which types are registered depends on the build, so the expected list is put together here. An
  // absent type must give an error line and be skipped, without stopping the other one. The order
  // of the names is the order in which providers are asked.
  for (const char* type : {"AdMobAdsProvider", "MaxAdsProvider"}) {
    if (TypeRegistry::get().find(type))
      expected.push_back(type);
    else
      EXPECT_TRUE(log.contains(LogLevel::Error, std::string("AdsManager: no ") + type + " in this build"));
  }
  std::vector<std::string> made;
  for (const Ref<IAdsProvider>& p : m._adsProviders) {
    // The list holds interface references, so a cast to Component is needed to reach the owning
    // object and the type name.
    auto* c = dynamic_cast<Component*>(p.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(&c->object(), &m.object());
    made.push_back(c->typeName());
  }
  EXPECT_EQ(made, expected);
  // Set even when a type was absent: it means that adding is finished, not that both networks were
  // found.
  EXPECT_TRUE(m._isAllAdsProviderAdded);
}

// Consent holds back the networks only. The app-open registration is made before the question is
// asked, so it exists even while no provider does.
TEST_F(StartupTest, ConsentGateShowsTheDialogAndStartsTheNetworksOnlyOnConsent) {
  configure = [](AdsManager& m) { m.userConsent = UserConsent::ShowConsent; };
  AdsManager& m = start();
  loaded({});
  Object* dialog = engine.scenes().activeScene()->find("ConsentDialog(Clone)");
  ASSERT_NE(dialog, nullptr) << "made at the scene root, not under the manager";
  EXPECT_EQ(dialog->parent(), nullptr);
  EXPECT_EQ(factoryRuns, 0);
  EXPECT_EQ(m.OnLoadSceneOnAppOpenCloseOnStart.size(), 1u) << "the switch is armed before the gate";

  // A refusal stores nothing and starts nothing, so consent can still be given later.
  m.OnConsentUser(false, 30);
  EXPECT_EQ(factoryRuns, 0);
  EXPECT_EQ(store->getInt("consent"), 0);

  m.OnConsentUser(true, 18);
  EXPECT_EQ(store->getInt("consent"), 1);
  EXPECT_EQ(m.GetUserCurrentAge(), 18);
  EXPECT_EQ(factoryRuns, 1);
  // No frame has run since the consent, so Mediation is still waiting out its 3 s.
  EXPECT_EQ(calls, (std::vector<std::string>{"Primary:Initialize"}));
  // A second consent must not make another set of providers.
  m.OnConsentUser(true, 40);
  EXPECT_EQ(factoryRuns, 1) << "the networks start once";
}

TEST_F(StartupTest, StoredConsentSkipsTheDialog) {
  // Stored before the manager starts, as if the player had agreed in an earlier run. The loaded
  // event then goes straight to the providers.
  store->setInt("consent", 1);
  configure = [](AdsManager& m) { m.userConsent = UserConsent::ShowConsent; };
  start();
  loaded({});
  EXPECT_EQ(engine.scenes().activeScene()->find("ConsentDialog(Clone)"), nullptr);
  EXPECT_EQ(factoryRuns, 1);
}

// The provider's part of an app-open ad at start-up, as both networks do it.
void showAppOpenAtStart(AdsManager& m, ScriptedProvider& p) {
  // The gate is read first and closed in either branch, so one opening allows one start-up ad. In
  // the replaced branch it closes even if no static ad could be shown.
  if (m.IsAppOpenAdReplacedWithStaticInterstitial() && m.isReadyToShowAppOpen) {
    // The callback runs when the ad closes; it is what later hides the panel, reopens the gate and
    // leaves the start scene.
    m.ShowStaticInterstitialForAppOpen([&m](const std::string& status) { m.HideLoadingForInterstitial(status); });
    m.isReadyToShowAppOpen = false;
  } else if (m.isReadyToShowAppOpen) {
    m.isReadyToShowAppOpen = false;
    p.LoadAppOpenAD();  // stands for "Showing App Open AD"
  }
}

// One launch: the counter as stored before it, and whether the static interstitial should stand in
// for the app-open ad.
struct LaunchCase {
  int storedOpens;  // "FirstOpen" before this launch
  bool replaced;
};

class LaunchTest : public AdsManagerFixture, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(LaunchTest, FirstLaunchShowsTheAppOpenAdLaterOnesTheStaticReplacement) {
  // Must be set before start(), which adds one to it. A stored 0 becomes 1, the first launch, and
  // keeps the app-open ad; a stored 1 becomes 2 and is already replaced.
  store->setInt("FirstOpen", GetParam().storedOpens);
  configure = [](AdsManager& m) {
    m.splashSceneSwitch = SplashSceneSwitcher::Enable;
    m.loadingPanelForAppOpenReplacement = AssetRef<Prefab>("prefabs/LoadingPanel.json");
  };
  AdsManager& m = start();
  // The panel is made when the manager starts and stays inactive until a replacement is shown.
  Ref<Object> panel = m._loadingPanelForAppOpenReplacement;
  ASSERT_TRUE(panel);
  EXPECT_FALSE(panel->activeSelf());
  loaded({{"replaceAppOpenAd", "true"}});
  EXPECT_TRUE(m.canReplaceAppOpenAd);
  ScriptedProvider& primary = provider(0);
  // Only the primary provider serves static interstitials, so it is the one that needs an ad.
  primary.staticLoaded = true;
  calls.clear();

  showAppOpenAtStart(m, primary);
  EXPECT_EQ(m.IsAppOpenAdReplacedWithStaticInterstitial(), GetParam().replaced);
  if (!GetParam().replaced) {
    EXPECT_EQ(calls, (std::vector<std::string>{"Primary:LoadAppOpenAD"}));
    return;
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"Primary:ShowStaticInterstitialAd"}));
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_FALSE(m.isReadyToShowAppOpen);

  // The ad is up for 1 s and then closes. 0.48 s later the panel must still be there, and at 0.52
  // s it is gone. The game sees the gate reopened and the scene changed in that same step, not at
  // the moment of the close.
  run(1);
  primary.complete("Static Interstitial Shown");
  run(0.48);
  EXPECT_TRUE(panel->activeSelf()) << "the panel stays half a second";
  EXPECT_EQ(engine.scenes().activeSceneName(), "Splash");
  run(0.04);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(m.isReadyToShowAppOpen);
  EXPECT_EQ(engine.scenes().activeSceneName(), "Menu") << "the replacement's close leaves the start scene";
}

// 0 and 1 lie on either side of the first-launch limit; 7 stands for any later launch.
INSTANTIATE_TEST_SUITE_P(Launches, LaunchTest,
                         ::testing::Values(LaunchCase{0, false}, LaunchCase{1, true}, LaunchCase{7, true}));

// The panel's hide step is what reopens the gate and leaves the start scene. Without a panel the
// ad still shows, but its close does neither, and the timer remains the way out.
TEST_F(StartupTest, ReplacementWithoutLoadingPanelStillShowsButNeverSwitchesOnClose) {
  store->setInt("FirstOpen", 2);
  configure = [](AdsManager& m) { m.splashSceneSwitch = SplashSceneSwitcher::Enable; };
  AdsManager& m = start();
  // "1" works as true for this key, just as "true" does in the other tests.
  loaded({{"replaceAppOpenAd", "1"}});
  ScriptedProvider& primary = provider(0);
  primary.staticLoaded = true;
  calls.clear();
  showAppOpenAtStart(m, primary);
  EXPECT_EQ(calls, (std::vector<std::string>{"Primary:ShowStaticInterstitialAd"}));
  EXPECT_TRUE(log.contains(LogLevel::Info, "loadingPanelForAppOpenReplacement is null"));
  primary.complete("Static Interstitial Shown");
  run(1);
  EXPECT_EQ(engine.scenes().activeSceneName(), "Splash");
  EXPECT_FALSE(m.isReadyToShowAppOpen);
  // Nine seconds have passed in all by the end of this run, which is beyond the default splash
  // time.
  run(8);
  EXPECT_EQ(engine.scenes().activeSceneName(), "Menu") << "the timer still does";
}

// The primary provider holds no static ad here. The panel must stay hidden, since with no ad there
// would be no close to take it away again.
TEST_F(StartupTest, NoReplacementAvailableShowsNothingAndKeepsTheGateClosed) {
  store->setInt("FirstOpen", 2);
  configure = [](AdsManager& m) { m.loadingPanelForAppOpenReplacement = AssetRef<Prefab>("prefabs/LoadingPanel.json"); };
  AdsManager& m = start();
  loaded({{"replaceAppOpenAd", "true"}});
  calls.clear();
  showAppOpenAtStart(m, provider(0));
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(m._loadingPanelForAppOpenReplacement->activeSelf());
  EXPECT_FALSE(m.isReadyToShowAppOpen);

  // Without the replacement switch the panel operations do nothing.
  m.canReplaceAppOpenAd = false;
  m.ShowLoadingForInterstitial();
  m.HideLoadingForInterstitial("");
  run(1);
  EXPECT_FALSE(m._loadingPanelForAppOpenReplacement->activeSelf());
  EXPECT_FALSE(m.isReadyToShowAppOpen);
}

// Two conditions must hold for the panel to appear: the check is switched on and the device is
// offline. It then appears after a delay, not at once.
TEST_F(StartupTest, NoInternetPanelShowsOneSecondAfterAFailedCheckWhenSwitchedOn) {
  configure = [](AdsManager& m) {
    m.splashSceneSwitch = SplashSceneSwitcher::Enable;
    // A short splash time, because the panel exists only after the scene switch; 1.02 s is just
    // past it.
    m.splashSceneSwitchTime = 1;
    m.internetConnectivityPanel = AssetRef<Prefab>("prefabs/NoInternet.json");
  };
  AdsManager& m = start();
  loaded({});
  run(1.02);
  Ref<Object> panel = m._internetConnectivityPanel;
  ASSERT_TRUE(panel);
  engine.application().setInternetReachable(false);

  m.CheckInternetConnectionStatus();  // the check is off by default
  // Twice the delay of one second, so a panel that was merely late would be noticed.
  run(2);
  EXPECT_FALSE(panel->activeSelf());

  loaded({{"internetConnectivity", "true"}});
  EXPECT_TRUE(m.internetConnectivityState);
  loaded({});
  EXPECT_TRUE(m.internetConnectivityState) << "a missing key keeps the setting";
  m.CheckInternetConnectionStatus();
  // 0.98 s and then 1.02 s after the check, on either side of the one-second delay.
  run(0.98);
  EXPECT_FALSE(panel->activeSelf());
  run(0.04);
  EXPECT_TRUE(panel->activeSelf());

  engine.application().setInternetReachable(true);
  // Hidden by hand, because the panel is still up from the failed check; otherwise the last
  // expectation could not tell an old panel from a new one.
  panel->setActive(false);
  m.CheckInternetConnectionStatus();
  run(2);
  EXPECT_FALSE(panel->activeSelf()) << "online: no panel";
}

}  // namespace
}  // namespace rr
