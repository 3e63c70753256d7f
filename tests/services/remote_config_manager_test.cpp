// The manager's flow against the test double: each fetch outcome, the log gate, updates
// and the fourteen switches.
#include "services/remote_config_manager.h"

#include <gtest/gtest.h>

#include "gameflow/global_values.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/sdk/remote_config_memory.h"
#include "platform/store/store.h"
#include "services/analytics_manager.h"
#include "services/my_remote_config_controller.h"

namespace rr {
namespace {

// Drives a RemoteConfigManager by hand: each test creates the component in a real engine, raises
// the analytics event, then tells the in-memory service how the pending fetch ends. Results are
// read from the service's counters, the captured log, the store and two vectors that record what
// the loaded and updated events passed. The managers, events and active store are process-wide, so
// their state is reset around each test. The order is fixed: the manager must exist before
// analytics comes up, and a fetch must have been asked for before it can be made to succeed, fail
// or fault.
class RemoteConfigManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setConsole(false);
    AnalyticsManager::resetProcessValues();
    RemoteConfigManager::resetProcessValues();
    MyRemoteConfigController::resetProcessValues();
    RemoteConfigService::setDefaultInstance(&service_);
    Store::setActive(store_.get());
    // The handlers capture this fixture, so they must not stay subscribed beyond the test. A null
    // passed by the event is recorded too, which lets tests tell "raised with null" from "not
    // raised".
    RemoteConfigManager::FirebaseRemoteConfigLoadedEvent.add([this](RemoteConfigService* c) { loaded_.push_back(c); });
    RemoteConfigManager::FirebaseRemoteConfigUpdatedEvent.add([this](RemoteConfigService* c) { updated_.push_back(c); });
  }
  void TearDown() override {
    // The service and the store are members of this fixture, so the global pointers to them are
    // cleared before they are destroyed.
    RemoteConfigService::setDefaultInstance(nullptr);
    Store::setActive(nullptr);
    AnalyticsManager::resetProcessValues();
    RemoteConfigManager::resetProcessValues();
    MyRemoteConfigController::resetProcessValues();
    Log::setConsole(true);
  }
  RemoteConfigManager* make(bool logs = true) {
    Object* o = engine_.createObject("Services");
    auto* m = o->addComponent<RemoteConfigManager>();
    m->enableRemoteConfigLogs = logs;
    return m;
  }
  // What analytics does once it is up.
  void analyticsUp() {
    // The event is raised before the flag is set. The fetch starts inside this call, so tests can
    // count it without running a frame.
    AnalyticsManager::OnFirebaseInitialized();
    AnalyticsManager::FirebaseInitialized = true;
  }

  // Declared first and so destroyed last, after the service and the store that its components
  // used.
  Engine engine_;
  MemoryRemoteConfigService service_;
  std::unique_ptr<Store> store_ = makeMemoryStore();
  LogCapture log_;
  std::vector<RemoteConfigService*> loaded_, updated_;
};

TEST_F(RemoteConfigManagerTest, NothingIsFetchedBeforeAnalyticsIsUp) {
  make();
  engine_.run(1);
  EXPECT_EQ(service_.fetchesAsked(), 0u);
  analyticsUp();
  EXPECT_EQ(service_.fetchesAsked(), 1u);
  EXPECT_EQ(service_.lastCacheExpiration(), std::chrono::seconds(0));
  EXPECT_EQ(log_.texts(), (std::vector<std::string>{"Remote Config: Initializing Remote Config...",
                                                    "Remote Config: Fetching data..."}));
  // Created after that moment: never starts.
  make();
  engine_.run(1);
  EXPECT_EQ(service_.fetchesAsked(), 1u);
}

TEST_F(RemoteConfigManagerTest, ASuccessfulFetchActivatesPersistsRaisesAndListens) {
  make();
  // No frame has run since make(), so this also requires the manager to be subscribed as soon as
  // the component is added.
  analyticsUp();
  // 86400 seconds after the epoch is exactly one day, hence the 1970-01-02 00:00:00 in the log
  // line below.
  service_.succeedFetch({{"PlayBtnInterstitialAd", "true"}},
                        std::chrono::system_clock::time_point(std::chrono::seconds(86400)));
  EXPECT_EQ(service_.activations(), 1u);
  EXPECT_EQ(loaded_, std::vector<RemoteConfigService*>{&service_});
  EXPECT_EQ(store_->getInt(keys::FirebaseRemoteConfig), 1);
  EXPECT_TRUE(log_.contains("Remote Config: Remote data loaded and ready for use. Last fetch time 1970-01-02 00:00:00 UTC."));
  EXPECT_EQ(service_.listenerCount(), 1u);

  log_.clear();
  service_.raiseUpdate({ConfigUpdateError::None, {"a", "b"}}, {{"a", "1"}, {"b", "2"}});
  EXPECT_EQ(updated_, std::vector<RemoteConfigService*>{&service_});
  EXPECT_EQ(service_.getValue("b").asLong(), 2);
  EXPECT_EQ(log_.texts(), (std::vector<std::string>{"Remote Config: Updated keys: a, b",
                                                    "Remote Config: Remote data updated and ready for use..."}));
  log_.clear();
  // An error update is only logged, at Info level: the updated event stays at one call.
  service_.raiseUpdate({ConfigUpdateError::ConfigUpdateStreamError, {}});
  EXPECT_EQ(updated_.size(), 1u);
  EXPECT_EQ(log_.lines().size(), 1u);
  EXPECT_TRUE(log_.contains(LogLevel::Info, "Remote Config: Error occurred while listening: ConfigUpdateStreamError"));
  EXPECT_EQ(loaded_.size(), 1u);
}

TEST_F(RemoteConfigManagerTest, AFailedFetchLoadsTheEarlierStateOrNullAndRetriesOnRealTime) {
  struct Case {
    int persisted;
    const char* line;
    bool withConfig;
  };
  for (const Case c : {Case{0, "Remote Config: Data not loaded or not available yet...", false},
                       Case{1, "Remote Config: Data loaded from previous state...", true}}) {
    SCOPED_TRACE(c.line);
    // A new engine per case, so the previous case's manager is gone and cannot add fetches of its
    // own.
    Engine engine;
    AnalyticsManager::resetProcessValues();
    loaded_.clear();
    // 1 is what a successful fetch stores, so the second case stands for a start after an earlier
    // success.
    store_->setInt(keys::FirebaseRemoteConfig, c.persisted);
    // The service is shared by both cases and its counter keeps growing: the first case asks three
    // times, so the second begins at 3.
    const size_t before = service_.fetchesAsked();
    auto* m = engine.createObject("Services")->addComponent<RemoteConfigManager>();
    m->enableRemoteConfigLogs = true;
    analyticsUp();
    service_.failFetch();
    EXPECT_TRUE(log_.contains(c.line));
    ASSERT_EQ(loaded_.size(), 1u);
    EXPECT_EQ(loaded_[0], c.withConfig ? &service_ : nullptr);
    // Game time stands still: the retry counts real time.
    Time::setTimeScale(0);
    engine.run(59, 0.5);  // at time scale 0 this is 59 s of real time
    EXPECT_EQ(service_.fetchesAsked(), before + 1);
    // 59 + 1.5 = 60.5 s since the failure, which places the retry between 59 and 60.5 s.
    engine.run(1.5, 0.5);
    EXPECT_EQ(service_.fetchesAsked(), before + 2);
    EXPECT_DOUBLE_EQ(engine.clock().gameTime, 0);
    service_.failFetch();
    EXPECT_EQ(loaded_.size(), 2u);
    // The second failure is followed by another wait of the same length, so retrying is not
    // limited to one attempt.
    engine.run(60.5, 0.5);
    EXPECT_EQ(service_.fetchesAsked(), before + 3);
  }
}

TEST_F(RemoteConfigManagerTest, FaultedAndUnfinishedFetchesEndTheCycleWithAnError) {
  RemoteConfigManager* first = make(false);  // error lines are not gated
  analyticsUp();
  service_.faultFetch("socket closed");
  EXPECT_EQ(log_.texts(), std::vector<std::string>{"Remote Config: Fetch task faulted - socket closed"});
  // 130 s would cover two retry waits. The count staying at 1 shows that a faulted fetch, unlike a
  // failed one, is not retried.
  engine_.run(130, 1);
  EXPECT_EQ(service_.fetchesAsked(), 1u);

  engine_.destroy(&first->object());  // a fresh start: the first run's manager is gone
  engine_.frame(0.02);
  log_.clear();
  AnalyticsManager::resetProcessValues();
  make(false);
  analyticsUp();
  service_.runContinuationsUnfinished();
  EXPECT_EQ(log_.texts(), std::vector<std::string>{"Remote Config: Retrieval hasn't finished."});
  EXPECT_TRUE(log_.contains(LogLevel::Error, "Remote Config: Retrieval hasn't finished."));
  // Neither kind of error raises the loaded event, not even with null.
  EXPECT_TRUE(loaded_.empty());
}

TEST_F(RemoteConfigManagerTest, WithLogsOffTheSuccessPathWritesNothing) {
  make(false);
  analyticsUp();
  service_.succeedFetch({{"a", "1"}});
  service_.raiseUpdate({ConfigUpdateError::None, {"a"}}, {{"a", "2"}});
  // Listening errors obey the log switch, unlike the fetch errors of the test above.
  service_.raiseUpdate({ConfigUpdateError::Unknown, {}});
  EXPECT_TRUE(log_.texts().empty());
  EXPECT_EQ(loaded_.size(), 1u);
  EXPECT_EQ(updated_.size(), 1u);
}

TEST_F(RemoteConfigManagerTest, DestroyedManagerStopsListeningOnceAnalyticsIsUp) {
  RemoteConfigManager* m = make();
  analyticsUp();
  // An empty set of values still counts as a success and starts the listening.
  service_.succeedFetch({});
  ASSERT_EQ(service_.listenerCount(), 1u);
  engine_.destroy(&m->object());
  engine_.frame(0.02);
  EXPECT_EQ(service_.listenerCount(), 0u);
}

TEST_F(RemoteConfigManagerTest, TheControllerCopiesItsSwitchesOnEachLoadOnly) {
  auto* c = engine_.createObject("Switches")->addComponent<MyRemoteConfigController>();
  c->exitBtnValue = true;  // a scene-data value
  // The key is read from the instance's field. The data below holds both this key ("true") and
  // SelectLevelInterstitialAd ("false"), so the result shows which one was used.
  c->selectLevelRemoteKey = "CustomKey";
  Object* secondObject = engine_.createObject("Second");
  Ref<MyRemoteConfigController> second(secondObject->addComponent<MyRemoteConfigController>());
  engine_.frame(0.02);
  EXPECT_EQ(MyRemoteConfigController::Instance.get(), c);
  EXPECT_EQ(c->object().scene(), &engine_.scenes().persistentScene());
  EXPECT_FALSE(second) << "the duplicate removed itself";
  // Only the duplicate component goes; its object remains and is not moved to the persistent
  // scene.
  EXPECT_NE(secondObject->scene(), &engine_.scenes().persistentScene());
  make();
  analyticsUp();

  service_.failFetch();  // first start, offline: null, values stay
  EXPECT_EQ(c->remoteConfigObject, nullptr);
  EXPECT_TRUE(c->exitBtnValue);
  EXPECT_FALSE(c->playBtnValue);

  std::map<std::string, std::string> all = {
      {"PlayBtnInterstitialAd", "true"},          {"SelectModeInterstitialAd", "1"},
      {"CustomKey", "true"},                      {"SelectLevelInterstitialAd", "false"},
      {"LevelLoadingInterstitialAd", "true"},     {"PauseBtnInterstitialAd", "true"},
      {"HomeBtnInterstitialAd", "true"},          {"RestartBtnInterstitialAd", "true"},
      {"LevelFinishedStaticInterstitialAd", "true"}, {"ReviveFallStaticInterstitialAd", "true"},
      {"TargetKillStaticInterstitialAd", "true"}, {"ModeSelecBackBtnStaticInterAd", "true"},
      {"LevelSelecBackBtnStaticInterAd", "yes"},  {"ProfileCongratsStaticInterAd", "2"},
  };  // ExitBtnStaticInterstitialAd is missing: reads false
  Time::setTimeScale(0);
  // Passes the retry wait after the failure above, so that a fetch is pending for the next line to
  // complete.
  engine_.run(60.5, 0.5);
  service_.succeedFetch(all);
  EXPECT_EQ(c->remoteConfigObject, &service_);
  const bool values[] = {c->playBtnValue,     c->selectModeValue,     c->selectLevelValue,   c->levelLoadingValue,
                         c->pauseBtnValue,    c->homeBtnValue,        c->restartBtnValue,    c->levelFinishedValue,
                         c->reviveFallValue,  c->targetKillValue,     c->exitBtnValue,       c->selectModeBackBtnValue,
                         c->selectLevelBackBtnValue, c->profileCongratsValue};
  // Same order as `values`. Index 10 turns false although it was set to true, since a missing key
  // overwrites the switch; index 12 is true from "yes", and index 13 is false because "2" does not
  // read as true.
  const bool expected[] = {true, true, true, true, true, true, true, true, true, true, false, true, true, false};
  // The 14 is written by hand: a new switch needs an entry in both arrays and a higher bound here.
  for (size_t i = 0; i < 14; ++i) EXPECT_EQ(values[i], expected[i]) << "switch " << i;

  // An update changes the service's values but not the switches.
  service_.raiseUpdate({ConfigUpdateError::None, {"PlayBtnInterstitialAd"}}, {{"PlayBtnInterstitialAd", "false"}});
  EXPECT_FALSE(service_.getValue("PlayBtnInterstitialAd").asBool());
  EXPECT_TRUE(c->playBtnValue);
}

}  // namespace
}  // namespace rr
