// What the app wires: the services in the engine's frame, the trace of every event, and
// the scenario's `remoteConfig` document as the source, the same on every run.
#include "app/services_setup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/scenario_hooks.h"
#include "platform/core/log.h"
#include "platform/store/store.h"
#include "services/analytics_manager.h"
#include "services/my_remote_config_controller.h"
#include "services/remote_config_manager.h"

namespace rr {
namespace {

namespace fs = std::filesystem;

struct EventRecorder : ScenarioRecorder {
  std::vector<std::string> events;
  void eventSent(const std::string& name, const nlohmann::json& params) override {
    events.push_back(name + " " + params.dump());
  }
  void adAction(const std::string&, const std::string&, const std::string&, bool) override {}
};

// One headless-like run: returns the events seen and the log lines written.
std::pair<std::vector<std::string>, std::vector<std::string>> run(const fs::path& data, const nlohmann::json* document,
                                                                  bool* playBtn = nullptr,
                                                                  const std::string& address = {}) {
  auto store = makeMemoryStore();  // the app's store; the headless game installs one per run
  Store::setActive(store.get());
  Engine engine;
  ServicesOptions options;
  options.dataPath = data.string();
  options.assetsDir = RR_ASSETS_DIR;
  options.deterministic = true;
  options.remoteConfig = address;
  ServicesSetup services(engine, options);
  EventRecorder recorder;
  ScenarioHooks::setRecorder(&recorder);
  LogCapture log;
  auto handler = ScenarioHooks::memberHandler("remoteConfig");
  EXPECT_TRUE(handler && handler->apply);
  if (handler && handler->apply) handler->apply(engine, document);

  Object* o = engine.createObject("Services");
  o->addComponent<AnalyticsManager>()->analyticsEnvironment = AnalyticsEnvironment::Release;
  o->addComponent<RemoteConfigManager>()->enableRemoteConfigLogs = true;
  auto* controller = o->addComponent<MyRemoteConfigController>();
  engine.run(0.5);
  AnalyticsManager::TriggerFirebaseEvent("Tutorial Started");
  AnalyticsService::active().logEvent("ad_impression", {{"ad_platform", "AppLovin"}, {"value", 0.5}});
  engine.frame(0.02);
  if (playBtn) *playBtn = controller->playBtnValue;
  ScenarioHooks::setRecorder(nullptr);
  Store::setActive(nullptr);
  return {recorder.events, log.texts()};
}

class ServicesSetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setConsole(false);
    data_ = fs::temp_directory_path() / ("rr-services-setup-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(data_);
  }
  void TearDown() override {
    fs::remove_all(data_);
    Log::setConsole(true);
  }
  fs::path data_;
};

TEST_F(ServicesSetupTest, TheScenarioDocumentIsServedAndEveryEventIsTraced) {
  const nlohmann::json document = {{"PlayBtnInterstitialAd", true}, {"interstitial", 1}};
  bool playBtn = false;
  auto [events, lines] = run(data_ / "a", &document, &playBtn);
  EXPECT_TRUE(playBtn);
  EXPECT_EQ(events, (std::vector<std::string>{"login {}", "Tutorial_Started {}",
                                              R"(ad_impression {"ad_platform":"AppLovin","value":0.5})"}));
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "Remote Config: Remote data loaded and ready for use. Last fetch time 1970-01-01 00:00:00 UTC."),
            lines.end());
  // A second run in a fresh folder repeats the first line for line.
  auto again = run(data_ / "b", &document);
  EXPECT_EQ(again.first, events);
  EXPECT_EQ(again.second, lines);
  // The events also reached the log in the data folder.
  std::string error;
  auto log = AnalyticsEventLog::openForReading((data_ / "a" / AnalyticsEventLog::kFileName).string(), error);
  ASSERT_TRUE(log) << error;
  EXPECT_EQ(log->events().size(), 3u);
}

TEST_F(ServicesSetupTest, WithoutADocumentEveryFetchFails) {
  bool playBtn = true;
  auto [events, lines] = run(data_, nullptr, &playBtn);
  EXPECT_FALSE(playBtn);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Remote Config: Data not loaded or not available yet..."),
            lines.end());
  const nlohmann::json null;
  auto second = run(data_ / "n", &null);
  EXPECT_EQ(second.second, lines);
}

// --remote-config ADDRESS serves a run whose scenario has no document of its own.
TEST_F(ServicesSetupTest, AnAddressGivenServesWhenTheScenarioHasNoDocument) {
  fs::create_directories(data_);
  const std::string file = (data_ / "served.json").string();
  std::ofstream(file) << R"({"PlayBtnInterstitialAd": true})";
  bool playBtn = false;
  run(data_ / "a", nullptr, &playBtn, file);
  EXPECT_TRUE(playBtn);
}

}  // namespace
}  // namespace rr
