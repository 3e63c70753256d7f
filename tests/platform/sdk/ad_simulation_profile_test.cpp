/*
 * Checks how ad settings in JSON become the behaviour of a network and format. A services file is
 * read first, its ads part is then parsed with an optional scenario laid over it, and behaviour()
 * resolves the values for one network and format pair. Failures come back as an empty result plus
 * an error that names the offending member, so callers must test the result before using it.
 */
#include "sdk/ad_simulation_profile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace rr {
namespace {

using json = nlohmann::json;

// The scenario replaces the file's plain loadSeconds of 1 with 0.25, which admob banners get. It
// does not beat a more specific member: admob rewarded keeps 2 from "formats", and applovin
// rewarded gets 3 from its own network's formats.
TEST(AdSimulationProfile, MostSpecificMemberWinsAndScenarioOverridesTheFile) {
  json file = json::parse(R"({
    "fill": 0.5, "loadSeconds": 1, "revenue": {"banner": 0.001, "rewarded": 0.02},
    "formats": {"rewarded": {"loadSeconds": 2}},
    "networks": {"applovin": {"fill": true, "formats": {"rewarded": {"loadSeconds": 3}}}}
  })");
  json scenario = json::parse(R"({"loadSeconds": 0.25, "networks": {"admob": {"skip": true}}})");
  AdProfileError error;
  auto p = AdSimulationProfile::parse(file, &scenario, error);
  ASSERT_TRUE(p) << error.path << " " << error.message;
  EXPECT_DOUBLE_EQ(p->behaviour("admob", "banner").loadSeconds, 0.25);
  EXPECT_DOUBLE_EQ(p->behaviour("admob", "banner").fill, 0.5);
  EXPECT_DOUBLE_EQ(p->behaviour("admob", "banner").revenue, 0.001);
  EXPECT_DOUBLE_EQ(p->behaviour("admob", "rewarded").loadSeconds, 2);
  // Booleans are accepted where a share is expected: true reads back as 1, here for skip and below
  // for fill.
  EXPECT_DOUBLE_EQ(p->behaviour("admob", "rewarded").skip, 1);
  EXPECT_DOUBLE_EQ(p->behaviour("applovin", "rewarded").loadSeconds, 3);
  EXPECT_DOUBLE_EQ(p->behaviour("applovin", "interstitial").fill, 1);
  EXPECT_DOUBLE_EQ(p->behaviour("applovin", "interstitial").revenue, 0.001) << "default for a format not listed";
}

// The path runs from "ads" through the nested members to the bad one. Unknown names such as "fil"
// are refused too, so a typing slip can't silently leave a default in force. A known member in the
// wrong place, like countryCode under a format, is also an error.
TEST(AdSimulationProfile, BadMembersAreRefusedWithTheirPath) {
  struct Case {
    const char* ads;
    const char* path;
  } cases[] = {
      {R"({"fill": 2})", "ads.fill"},
      {R"({"failFirst": 1.5})", "ads.failFirst"},
      {R"({"failFirst": -1})", "ads.failFirst"},
      {R"({"loadSeconds": -1})", "ads.loadSeconds"},
      {R"({"loadError": "boom"})", "ads.loadError"},
      {R"({"revenue": {"popup": 1}})", "ads.revenue.popup"},
      {R"({"networks": {"ironsource": {}}})", "ads.networks.ironsource"},
      {R"({"formats": {"banner": {"countryCode": "US"}}})", "ads.formats.banner.countryCode"},
      {R"({"countryCode": "usa"})", "ads.countryCode"},
      {R"({"screen": {"width": 0, "height": 10}})", "ads.screen.width"},
      {R"({"consent": {"grant": "yes"}})", "ads.consent.grant"},
      {R"({"adSources": []})", "ads.adSources"},
      {R"({"fil": true})", "ads.fil"},
      {R"([1])", "ads"},
  };
  for (const auto& c : cases) {
    AdProfileError error;
    EXPECT_FALSE(AdSimulationProfile::check(json::parse(c.ads), error)) << c.ads;
    EXPECT_EQ(error.path, c.path) << c.ads;
  }
}

// Reads the real asset, so a change to the ad sources in services.json has to be matched here. The
// null argument means that no scenario applies.
TEST(AdSimulationProfile, TheShippedServicesFileLoads) {
  std::string error;
  auto ads = AdSimulationProfile::readServicesFile(std::string(RR_ASSETS_DIR) + "/services.json", error);
  ASSERT_TRUE(ads) << error;
  AdProfileError e;
  auto p = AdSimulationProfile::parse(*ads, nullptr, e);
  ASSERT_TRUE(p) << e.path << " " << e.message;
  // Simulated sources carry names of our own, not those of real ad companies.
  EXPECT_EQ(p->adSources("applovin"), (std::vector<std::string>{"Lantern Bidding", "Kestrel Exchange", "Marlow Media"}));
  EXPECT_EQ(p->adSources("admob"), (std::vector<std::string>{"Kestrel Exchange"}));
}

TEST(AdSimulationProfile, AnUnreadableOrBrokenFileIsAnErrorNotACrash) {
  std::string error;
  EXPECT_FALSE(AdSimulationProfile::readServicesFile("/nonexistent/services.json", error));
  EXPECT_NE(error.find("cannot read"), std::string::npos);
  auto path = std::filesystem::temp_directory_path() / "rr_bad_services.json";
  // The JSON is cut off in the middle of a value. The temporary stream closes at the end of this
  // statement, so the text is on disk before it is read back.
  std::ofstream(path) << "{\"ads\": {\"fill\": ";
  error.clear();
  EXPECT_FALSE(AdSimulationProfile::readServicesFile(path.string(), error));
  EXPECT_NE(error.find("not a JSON object"), std::string::npos);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace rr
