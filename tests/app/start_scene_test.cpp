// Opening the game at one scene with the start scene's run-long components up (--start,
// a scenario's viaStartScene), and entering the start scene again later: one of each
// run-long component throughout, and the ads manager's switch leaves the scene open.
#include "app/start_scene.h"

#include <gtest/gtest.h>

#include <map>

#include "ads/ads_manager.h"
#include "ads/cross_promotion_manager.h"
#include "ads/main_thread_dispatcher.h"
#include "app/ads_setup.h"
#include "app/command_line.h"
#include "app/services_setup.h"
#include "frontend/game_sfx_controller.h"
#include "scenario_test_support.h"
#include "services/my_remote_config_controller.h"

namespace rr {
namespace {

using testing::runScenarioText;

// The tests rely on the build order of this fixture: Boot is index 0 and Lobby index 1, where the
// ads manager's switch leads. Arena must be in the list too.
std::string startAssets() { return std::string(RR_TEST_DATA) + "/app/start_assets"; }

// Compared as text with Component::typeName(). A misspelt name would stay at a count of 0 and fail
// against oneOfEach().
const char* const kRunLong[] = {"MainThreadDispatcher", "AnalyticsManager", "RemoteConfigManager",
                                "MyRemoteConfigController", "GameSfxController", "CrossPromotionManager",
                                "AdsManager", "AdMobAdsProvider", "MaxAdsProvider"};

// The start scene of the fixture with each run-long component on an object of its own
// (the fixture's file has them all on one).
const char* kBootApart = R"({"objects": [
  {"name": "Dispatcher", "components": [{"type": "MainThreadDispatcher"}]},
  {"name": "Analytics", "components": [{"type": "AnalyticsManager", "fields": {"analyticsEnvironment": "Release"}}]},
  {"name": "RemoteConfig", "components": [{"type": "RemoteConfigManager"}]},
  {"name": "Switches", "components": [{"type": "MyRemoteConfigController"}]},
  {"name": "Settings", "components": [{"type": "GameSfxController", "fields": {"audioMixer": "audio/Mixer.json"}}]},
  {"name": "CrossPromotion", "components": [{"type": "CrossPromotionManager", "fields": {"_accountName": "Tests"}}]},
  {"name": "Ads", "components": [{"type": "AdsManager", "fields": {"accountName": "GooglePlay",
      "splashSceneSwitch": "Enable", "splashSceneSwitchTime": 2}}]},
  {"name": "Title"}
]})";

// Each test runs twice: with false the Boot scene comes from the fixture's file, with true from
// kBootApart. Sharing one object or not matters when a duplicate is removed, since removing the
// whole object would take its neighbours along.
class StartSceneTest : public ::testing::TestWithParam<bool> {
 protected:
  // The order matters: the assets are opened before Boot is replaced, and the services exist
  // before the ads setup, which takes a pointer to their queue. No scene is loaded here, so each
  // test chooses its own way in.
  void SetUp() override {
    Log::setConsole(false);
    std::string error;
    ASSERT_TRUE(game_.openAssets(startAssets(), error)) << error;
    ASSERT_TRUE(game_.openData("", error)) << error;
    if (GetParam()) game_.scenes().addText("Boot", kBootApart);
    ServicesOptions services;
    services.assetsDir = RR_ASSETS_DIR;
    services.deterministic = true;
    services_ = std::make_unique<ServicesSetup>(game_.engine(), services);
    AdsOptions ads;
    ads.assetsDir = RR_ASSETS_DIR;
    ads.deterministic = true;
    // Borrowed, not owned: services_ has to stay alive for as long as ads_ does.
    ads.resultQueue = &services_->queue();
    ads_ = std::make_unique<AdsSetup>(game_.engine(), ads);
  }
  void TearDown() override {
    // The scenes go before the services they reach.
    game_.engine().scenes().loadImmediately("Lobby");
    // Ads before services, because the ads setup was given a pointer to the services' queue.
    ads_.reset();
    services_.reset();
    Log::setConsole(true);
  }

  // Live components of each run-long type.
  std::map<std::string, int> counts() {
    // Every name starts at 0, so a lost component shows up as 0 instead of a missing entry, and a
    // duplicate as 2. Components of other types are not in the map and are skipped.
    std::map<std::string, int> out;
    for (const char* type : kRunLong) out[type] = 0;
    for (Component* c : game_.engine().liveComponents())
      if (auto it = out.find(c->typeName()); it != out.end()) ++it->second;
    return out;
  }
  std::map<std::string, int> oneOfEach() const {
    std::map<std::string, int> out;
    for (const char* type : kRunLong) out[type] = 1;
    return out;
  }
  // Who is registered where, to see that the first ones stay.
  std::vector<Component*> registered() const {
    // Later compared by address. If a newcomer took over from the first instance, the count would
    // still be one, but the pointer would differ.
    return {AdsManager::Instance.get(), GameSfxController::Instance.get(), CrossPromotionManager::Instance.get(),
            MyRemoteConfigController::Instance.get(), MainThreadDispatcher::instance.get()};
  }
  // Steps of 0.02 s: run(3) is 150 frames and passes the 2 s switch time, run(0.1) is 5 frames and
  // stays well short of it.
  void run(double seconds) { game_.engine().run(seconds, 0.02); }
  // The name is copied into active_, and the next call overwrites it, so do not hold on to the
  // returned reference.
  const std::string& scene() { return active_ = game_.engine().scenes().activeSceneName(); }

  // Declared first and so destroyed last, since both setups are built on its engine.
  HeadlessGame game_;
  std::unique_ptr<ServicesSetup> services_;
  std::unique_ptr<AdsSetup> ads_;
  std::string active_;
  LogCapture log_;
};

TEST_P(StartSceneTest, EnteringTheStartSceneAgainNeitherDuplicatesNorLosesARunLongComponent) {
  ASSERT_TRUE(game_.engine().scenes().loadImmediately("Boot"));
  run(3);  // the ads manager's switch after its 2 s
  ASSERT_EQ(scene(), "Lobby");
  ASSERT_EQ(counts(), oneOfEach());
  const std::vector<Component*> first = registered();
  // Without this check, two lists of null pointers would compare equal further down.
  for (Component* c : first) ASSERT_NE(c, nullptr);
  EXPECT_EQ(log_.count("Firebase Event Triggered : login"), 1u);

  // Two visits, so that the second one meets components that have already been through a return to
  // Boot.
  for (int visit = 0; visit < 2; ++visit) {
    game_.engine().scenes().loadScene(0);
    run(0.1);
    ASSERT_EQ(scene(), "Boot");
    EXPECT_EQ(counts(), oneOfEach()) << "visit " << visit;
    EXPECT_EQ(registered(), first) << "the first ones stay registered";
    // Leaving for Arena and waiting past 2 s would expose a second switch: it would end in Lobby.
    game_.engine().scenes().loadScene("Arena");
    run(3);
    EXPECT_EQ(scene(), "Arena");
    EXPECT_EQ(counts(), oneOfEach());
  }
  EXPECT_EQ(log_.count("Firebase Event Triggered : login"), 1u) << "no second start-up";
  // Counted over the whole test: the one line comes from the first switch, and neither later visit
  // adds another.
  EXPECT_EQ(log_.count("Next Scene Loaded..."), 1u);
}

TEST_P(StartSceneTest, OpeningASceneBringsUpTheRunLongComponentsAndTheSwitchLeavesItOpen) {
  std::string error;
  ASSERT_TRUE(enterThroughStartScene(game_.engine(), "Arena", error)) << error;
  // Read before any run(), so enterThroughStartScene must have Arena active by the time it
  // returns.
  EXPECT_EQ(scene(), "Arena");
  // Title carries no run-long component, so it has to go with the start scene while the others
  // survive.
  EXPECT_EQ(game_.engine().scenes().activeScene()->find("Title"), nullptr) << "the start screen is gone";
  run(3);
  EXPECT_EQ(scene(), "Arena") << "not taken to build index 1 by the switch";
  EXPECT_EQ(counts(), oneOfEach());
  // The flag is set although no switch took place: it also marks a switch that was settled by
  // staying. The two log checks below tell the cases apart.
  EXPECT_TRUE(AdsManager::Instance->isSceneSwitchedForAppOpen);
  EXPECT_TRUE(log_.contains("AdsManager: staying in \"Arena\", entered before the switch"));
  EXPECT_FALSE(log_.contains("Next Scene Loaded..."));
  EXPECT_EQ(log_.count("Firebase Event Triggered : login"), 1u);

  // And the start scene itself opens as it always does.
  game_.engine().scenes().loadScene(0);
  run(0.1);
  EXPECT_EQ(counts(), oneOfEach());

  for (const char* bad : {"Nowhere", ""}) {
    // The string is reused, so it is cleared to make sure the message comes from this call.
    error.clear();
    EXPECT_FALSE(enterThroughStartScene(game_.engine(), bad, error));
    EXPECT_EQ(error, "\"" + std::string(bad) + "\" is not in the build list");
  }
}

// The names replace the default 0 and 1 in test names, so a failure says which layout it came
// from.
INSTANTIATE_TEST_SUITE_P(Layouts, StartSceneTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "OneObjectEach" : "AllOnOneObject"; });

// Runs the same entry as a scenario file would. The first expect stands before any run step, so
// Arena and the settled switch flag must already be there at time 0.
TEST(StartSceneScenario, ViaStartSceneComesUpThroughTheStartSceneAndStaysInTheSceneAsked) {
  auto through = runScenarioText(R"({"start": "Arena", "viaStartScene": true, "steps": [
      {"expect": {"scene": "Arena", "field": {"AdsManager.isSceneSwitchedForAppOpen": true}}},
      {"run": 3},
      {"expect": {"scene": "Arena", "log": "AdsManager: staying in \"Arena\", entered before the switch",
                  "noLog": "Next Scene Loaded...", "event": "login"}}]})",
                                 std::nullopt, startAssets());
  // The expect steps are judged inside the run, and the test learns their outcome through the
  // status; the trace is printed to show which one failed.
  EXPECT_EQ(through.status, 0) << through.errors << through.trace;
  // Both scenes are traced at frame 0 and time 0.0, so only their position in the trace shows that
  // Boot came first.
  const size_t boot = through.trace.find(R"({"frame":0,"t":0.0,"scene":"Boot"})");
  const size_t arena = through.trace.find(R"({"frame":0,"t":0.0,"scene":"Arena"})");
  ASSERT_NE(boot, std::string::npos) << through.trace;
  EXPECT_LT(boot, arena);

  // Without it the scene opens alone: no start scene, no services of its own.
  auto alone = runScenarioText(R"({"start": "Arena", "steps": [{"run": 3}, {"expect": {"scene": "Arena",
      "noLog": "Firebase Event Triggered : login"}}]})", std::nullopt, startAssets());
  EXPECT_EQ(alone.status, 0) << alone.errors;
  // Looks for the scene member alone, so Boot would be found at whatever frame it appeared.
  EXPECT_EQ(alone.trace.find("\"scene\":\"Boot\""), std::string::npos);

  // Naming the start scene itself is the usual start, the switch included.
  auto start = runScenarioText(R"({"start": 0, "viaStartScene": true, "steps": [{"run": 3},
      {"expect": {"scene": "Lobby", "log": "Next Scene Loaded..."}}]})", std::nullopt, startAssets());
  EXPECT_EQ(start.status, 0) << start.errors;

  auto bad = runScenarioText(R"({"start": "Arena", "viaStartScene": "yes", "steps": []})", std::nullopt, startAssets());
  // A value of the wrong type is refused like any other bad scenario file, with status 2.
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.errors.find("viaStartScene: expected true or false"), std::string::npos) << bad.errors;
}

// Only parsing is tested, with no game opened, so Menu need not exist as a scene.
TEST(StartSceneCommandLine, StartNamesAScene) {
  std::string error;
  auto cl = parseCommandLine({"--start", "Menu", "--frames", "5"}, error);
  ASSERT_TRUE(cl) << error;
  EXPECT_EQ(cl->start, "Menu");
  // The option stands last with nothing after it, which must give an error and not an empty start.
  EXPECT_FALSE(parseCommandLine({"--start"}, error));
  EXPECT_EQ(error, "--start needs a value");
  // The value is well formed here; it is the combination that is refused, since the scenario's own
  // start would compete with it.
  EXPECT_FALSE(parseCommandLine({"--headless", "--scenario", "s.json", "--start", "Menu"}, error));
  EXPECT_EQ(error, "--start goes with the windowed game (a scenario names its own start)");
}

}  // namespace
}  // namespace rr
