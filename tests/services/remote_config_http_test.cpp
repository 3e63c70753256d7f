// The remote configuration end to end: the game's components, the desktop service and a
// real HTTP server on 127.0.0.1 that the test starts, stops and changes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "../platform/net/test_http_server.h"
#include "gameflow/global_values.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/sdk/analytics_memory.h"
#include "platform/sdk/remote_config_desktop.h"
#include "platform/store/store.h"
#include "services/analytics_manager.h"
#include "services/my_remote_config_controller.h"
#include "services/remote_config_manager.h"

namespace rr {
namespace {

namespace fs = std::filesystem;

// One switch is a JSON boolean and the other the string "true"; both must read as true. The pause
// button's switch is left out to show what a missing value gives.
const char* kServed = R"({"PlayBtnInterstitialAd": true, "ExitBtnStaticInterstitialAd": "true", "interstitial": 2})";

// One start of the app: its own engine and services over a data folder that outlives it.
class App {
 public:
  // Builds what a fresh process would have: class-wide values reset, the store and services
  // installed, then the engine and its components. The store and the activated values are files in
  // `data`, so a second App over the same folder finds what the first one left.
  App(const fs::path& data, const std::string& address) {
    AnalyticsManager::resetProcessValues();
    RemoteConfigManager::resetProcessValues();
    MyRemoteConfigController::resetProcessValues();
    queue_.setWaitForWork(true);
    store_ = openSqliteStore((data / "store.sqlite").string());
    Store::setActive(store_.get());
    DesktopRemoteConfigOptions o;
    o.address = address;
    o.activatedPath = (data / "remote-config-active.json").string();
    // Short times keep the tests quick: a server that does not answer costs half a second, and a
    // changed value is noticed after about a fifth of one.
    o.timeoutSeconds = 0.5;
    o.pollSeconds = 0.2;
    remote_ = std::make_unique<DesktopRemoteConfigService>(o, queue_);
    AnalyticsService::setActive(&analytics_);
    RemoteConfigService::setDefaultInstance(remote_.get());
    engine_ = std::make_unique<Engine>();
    engine_->addSystem(&queue_);
    engine_->addSystem(remote_.get());

    Object* services = engine_->createObject("Services");
    services->addComponent<AnalyticsManager>()->analyticsEnvironment = AnalyticsEnvironment::Release;
    services->addComponent<RemoteConfigManager>()->enableRemoteConfigLogs = true;
    controller = services->addComponent<MyRemoteConfigController>();
    // Subscribed before the first frame, so the result of the first fetch is not missed. The
    // pointer is recorded as it comes: the service after a load, null when there is nothing to
    // load.
    loadedId_ = RemoteConfigManager::FirebaseRemoteConfigLoadedEvent.add([this](RemoteConfigService* c) { loaded.push_back(c); });
    updatedId_ = RemoteConfigManager::FirebaseRemoteConfigUpdatedEvent.add([this](RemoteConfigService* c) { updated.push_back(c); });
  }
  ~App() {
    // The events are class-wide: a later test raising them must not reach this gone app.
    RemoteConfigManager::FirebaseRemoteConfigLoadedEvent.remove(loadedId_);
    RemoteConfigManager::FirebaseRemoteConfigUpdatedEvent.remove(updatedId_);
    // The engine goes first, while the services its components and systems use are still there.
    // The class-wide pointers are then cleared before the members behind them are destroyed.
    engine_.reset();
    RemoteConfigService::setDefaultInstance(nullptr);
    AnalyticsService::setActive(nullptr);
    Store::setActive(nullptr);
  }

  Engine& engine() { return *engine_; }
  DesktopRemoteConfigService& remote() { return *remote_; }
  // Frames of 0.02 s until `done` holds; false after `limit` frames.
  bool runUntil(const std::function<bool()>& done, int limit = 200) {
    // The condition is tested before each frame, so one that already holds costs no frame, and
    // once more after the last. The default limit of 200 frames is 4 s of engine time.
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      engine_->frame(0.02);
    }
    return done();
  }

  MyRemoteConfigController* controller = nullptr;
  // One entry per raised event, in order, so the sizes also count the events.
  std::vector<RemoteConfigService*> loaded, updated;

 private:
  // Declared first and so destroyed last, because both services are built on it.
  ContinuationQueue queue_;
  std::unique_ptr<Store> store_;
  MemoryAnalyticsService analytics_{&queue_};
  std::unique_ptr<DesktopRemoteConfigService> remote_;
  std::unique_ptr<Engine> engine_;
  uint64_t loadedId_ = 0, updatedId_ = 0;
};

class RemoteConfigOverHttp : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setConsole(false);
    // The process id and the test's name give each test its own folder, so no stored values pass
    // from one test to another.
    data_ = fs::temp_directory_path() / ("rr-rc-http-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(data_);
    fs::create_directories(data_);
    ASSERT_TRUE(server_.start());
    server_.setJson(kServed);
  }
  void TearDown() override {
    server_.stop();
    fs::remove_all(data_);
    Log::setConsole(true);
  }
  // Opens the store file anew, so it reads what really reached the disk and not what an App holds
  // in memory. Called after the App is gone.
  int32_t persistedFlag() {
    auto store = openSqliteStore((data_ / "store.sqlite").string());
    return store->getInt(keys::FirebaseRemoteConfig);
  }

  fs::path data_;
  testing::TestHttpServer server_;
  LogCapture log_;
};

// The App sits in an inner block, so its store is closed before the flag is read back from the
// file.
TEST_F(RemoteConfigOverHttp, AGoodFetchActivatesRaisesTheLoadedEventAndPersistsTheFlag) {
  {
    App app(data_, server_.url());
    ASSERT_TRUE(app.runUntil([&] { return !app.loaded.empty(); }));
    EXPECT_EQ(app.loaded, std::vector<RemoteConfigService*>{&app.remote()});
    EXPECT_EQ(server_.requests(), 1);
    EXPECT_EQ(app.remote().getValue("interstitial").asLong(), 2);
    EXPECT_TRUE(app.controller->playBtnValue);
    EXPECT_TRUE(app.controller->exitBtnValue);
    EXPECT_FALSE(app.controller->pauseBtnValue) << "not served: false";
    EXPECT_TRUE(log_.contains("Remote Config: Remote data loaded and ready for use. Last fetch time " +
                              formatFetchTime(app.remote().info().fetchTime) + "."));
  }
  EXPECT_EQ(persistedFlag(), 1);
}

TEST_F(RemoteConfigOverHttp, AValueChangedOnTheServerReachesTheListenerAndRaisesTheUpdatedEvent) {
  App app(data_, server_.url());
  ASSERT_TRUE(app.runUntil([&] { return !app.loaded.empty(); }));
  log_.clear();
  // Two of the three values change. The exit button's stays the same and so must be missing from
  // the list of updated keys.
  server_.setJson(R"({"PlayBtnInterstitialAd": false, "ExitBtnStaticInterstitialAd": "true", "interstitial": 1})");
  ASSERT_TRUE(app.runUntil([&] { return !app.updated.empty(); }));
  EXPECT_EQ(app.updated, std::vector<RemoteConfigService*>{&app.remote()});
  EXPECT_TRUE(log_.contains("Remote Config: Updated keys: PlayBtnInterstitialAd, interstitial"));
  EXPECT_TRUE(log_.contains("Remote Config: Remote data updated and ready for use..."));
  EXPECT_EQ(app.remote().getValue("interstitial").asLong(), 1);
  EXPECT_FALSE(app.remote().getValue("PlayBtnInterstitialAd").asBool());
  EXPECT_TRUE(app.controller->playBtnValue) << "switches change only on a loaded event";
  // An update does not count as another load.
  EXPECT_EQ(app.loaded.size(), 1u);
}

TEST_F(RemoteConfigOverHttp, ServerDownOnAFirstStartRaisesNullAndRetriesEvery60RealSeconds) {
  // Kept because the server must come back on the same port: the App's address is fixed when it is
  // built.
  const uint16_t port = server_.port();
  const std::string url = server_.url();
  server_.stop();
  App app(data_, url);
  ASSERT_TRUE(app.runUntil([&] { return !app.loaded.empty(); }));
  // Nothing was ever activated in this folder, so there are no earlier values to fall back on and
  // the event carries null.
  EXPECT_EQ(app.loaded, std::vector<RemoteConfigService*>{nullptr});
  EXPECT_TRUE(log_.contains("Remote Config: Data not loaded or not available yet..."));
  EXPECT_FALSE(app.controller->playBtnValue);

  // Game time stands still; real time runs in frames of half a second.
  app.engine().clock().timeScale = 0;
  const double gameTime = app.engine().clock().gameTime;
  // After 58 s only the first fetch has been logged. Another 2.5 s make 60.5, past the 60 s wait,
  // and the second one appears.
  app.engine().run(58, 0.5);
  EXPECT_EQ(log_.count("Remote Config: Fetching data..."), 1u);
  app.engine().run(2.5, 0.5);
  EXPECT_EQ(log_.count("Remote Config: Fetching data..."), 2u);
  ASSERT_EQ(app.loaded.size(), 2u);
  EXPECT_EQ(app.loaded[1], nullptr);

  ASSERT_TRUE(server_.start(port));
  server_.setJson(kServed);
  // The wait starts again after each failure, so 61 s more bring the third fetch, which now finds
  // the server.
  app.engine().run(61, 0.5);
  EXPECT_EQ(log_.count("Remote Config: Fetching data..."), 3u);
  ASSERT_EQ(app.loaded.size(), 3u);
  EXPECT_EQ(app.loaded[2], &app.remote());
  EXPECT_TRUE(app.controller->playBtnValue);
  // Game time has not moved through all of this; a retry that waited on game time would never have
  // come.
  EXPECT_DOUBLE_EQ(app.engine().clock().gameTime, gameTime);
}

TEST_F(RemoteConfigOverHttp, ServerDownOnALaterStartLoadsThePreviousValues) {
  {
    App first(data_, server_.url());
    // Waits for a load with a service and not null, since only that leaves activated values behind
    // for the second start.
    ASSERT_TRUE(first.runUntil([&] { return !first.loaded.empty() && first.loaded[0]; }));
  }
  server_.stop();
  log_.clear();
  App later(data_, server_.url());
  ASSERT_TRUE(later.runUntil([&] { return !later.loaded.empty(); }));
  // The fetch fails here too, but the values activated by the first App are read from the folder,
  // so the event carries the service and not null.
  EXPECT_EQ(later.loaded, std::vector<RemoteConfigService*>{&later.remote()});
  EXPECT_TRUE(log_.contains("Remote Config: Data loaded from previous state..."));
  EXPECT_TRUE(later.controller->playBtnValue);
  EXPECT_TRUE(later.controller->exitBtnValue);
  EXPECT_EQ(later.remote().getValue("interstitial").asLong(), 2);
}

// Each kind of bad answer must end the same way: a warning with its own reason, a failed status, a
// null event and switches left off. Then the server recovers and the waiting retry must succeed.
TEST_F(RemoteConfigOverHttp, MalformedJsonHttpErrorsAndTimeoutsAreFailedFetches) {
  struct Case {
    const char* what;
    testing::TestHttpServer::Reply reply;
    const char* warning;
  };
  // About 140 KB, well under the size cap: a server must not be able to crash the game.
  const std::string deep = R"({"PlayBtnInterstitialAd": )" + std::string(70000, '[') + std::string(70000, ']') + "}";
  const Case cases[] = {
      {"malformed JSON", {200, R"({"PlayBtnInterstitialAd": tru)", false, {}}, "failed, malformed: the answer is not JSON"},
      {"nested 70,000 deep", {200, deep, false, {}},
       "failed, malformed: the answer is refused: PlayBtnInterstitialAd[0][0]"},
      {"a number beyond a double", {200, R"({"interstitial": 1e999})", false, {}},
       "failed, malformed: the answer is refused: interstitial: number 1e999 is out of range"},
      {"not an object", {200, "[true]", false, {}}, "failed, malformed: the answer is a JSON array"},
      {"HTTP 500", {500, "{}", false, {}}, "failed, answered HTTP status 500"},
      {"timeout", {200, "", true, {}}, "failed, unreachable: timed out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The retry at the end of each case activates good values. Without an empty folder the next
    // case would load those and not raise null.
    fs::remove_all(data_);
    fs::create_directories(data_);
    log_.clear();
    server_.setReply(c.reply);
    App app(data_, server_.url());
    ASSERT_TRUE(app.runUntil([&] { return !app.loaded.empty(); }));
    EXPECT_EQ(app.loaded, std::vector<RemoteConfigService*>{nullptr});
    EXPECT_EQ(app.remote().info().lastFetchStatus, LastFetchStatus::Failure);
    bool warned = false;
    // Other warnings may be logged as well, so one line at warning level that contains the
    // expected text is enough.
    for (const LogLine& line : log_.lines())
      warned |= line.level == LogLevel::Warning && line.text.find(c.warning) != std::string::npos;
    EXPECT_TRUE(warned) << c.warning;
    EXPECT_TRUE(log_.contains("Remote Config: Data not loaded or not available yet..."));
    EXPECT_FALSE(app.controller->playBtnValue);
    // The cycle goes on: a retry is waiting.
    app.engine().clock().timeScale = 0;
    server_.setJson(kServed);
    // Passes the 60 s wait with game time stopped. The answer may still be on its way at the end
    // of it, so the next line allows some more frames.
    app.engine().run(60.5, 0.5);
    ASSERT_TRUE(app.runUntil([&] { return app.loaded.size() == 2; }));
    EXPECT_EQ(app.loaded[1], &app.remote());
  }
}

}  // namespace
}  // namespace rr
