#include "app/ads_setup.h"

#include <gtest/gtest.h>

#include "scenario_test_support.h"

namespace rr {
namespace {

using testing::runScenarioText;

// The `ads` member is checked against the simulation's profile before anything runs.
TEST(AdsSetup, ScenarioAdsMemberIsCheckedAndApplied) {
  auto bad = runScenarioText(R"({"start": "Arena", "ads": {"fill": "often"}, "steps": []})");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.errors.find("ads.fill"), std::string::npos) << bad.errors;
  auto good = runScenarioText(R"({"start": "Arena", "ads": {"fill": false, "loadSeconds": 0.5}, "steps": [{"frames": 3}]})");
  EXPECT_EQ(good.status, 0) << good.errors;
  EXPECT_EQ(good.trace.find("\"error\""), std::string::npos) << good.trace;
}

// A run's set-up makes the simulated networks the active ones and puts the fallbacks back.
TEST(AdsSetup, InstallsTheSimulatedNetworksForItsLifetime) {
  Engine engine;
  AdsOptions options;
  options.assetsDir = RR_ASSETS_DIR;
  options.deterministic = true;
  {
    AdsSetup ads(engine, options);
    EXPECT_EQ(&AdNetwork::active(), &ads.services().adNetwork());
    EXPECT_GT(ads.screenWidth(), 0);
    EXPECT_TRUE(ads.overlays().empty());
  }
  EXPECT_EQ(dynamic_cast<DesktopAdNetwork*>(&AdNetwork::active()), nullptr) << "the fallback is back";
}

}  // namespace
}  // namespace rr
