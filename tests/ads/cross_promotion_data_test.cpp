/*
 * Pins down how the cross promotion data file and the list of installed packages are read: what is
 * filled with defaults, what is refused, and that a refusal says where the trouble lies.
 * CrossPromotionData::parse reports bad input by throwing std::runtime_error, while
 * ListPackageManager::loadJson returns false and fills a text. The character and length rules for
 * package names are tested here too.
 */
#include "ads/cross_promotion_data.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "net/package_manager.h"

namespace rr {
namespace {

TEST(CrossPromotionData, AbsentMembersKeepDefaultsUnknownOnesAreIgnored) {
  const CrossPromotionData empty = CrossPromotionData::parse("{}");
  EXPECT_TRUE(empty.interstitialGamesList.interstitialDataList.empty());
  EXPECT_TRUE(empty.bannerGamesList.bannerDataList.empty());
  EXPECT_EQ(empty.bannerGamesList.bannerRefreshTime, 10);

  // Unknown members sit at two depths, x inside an entry and other at the top. Null stands in for
  // an entry and for a number; the number then stays at its default of 10, just as if it were
  // absent.
  const CrossPromotionData d = CrossPromotionData::parse(R"({
    "interstitialGamesList": {"interstitialDataList": [
      {"bundleID": "com.a", "portraitImagePath": "http://h/p.png", "landscapeImagePath": "http://h/l.png"}]},
    "bannerGamesList": {"bannerDataList": [{"bundleID": "a.b", "x": 1}, null], "bannerRefreshTime": null},
    "other": [1, 2]})");
  ASSERT_EQ(d.interstitialGamesList.interstitialDataList.size(), 1u);
  const auto& e = d.interstitialGamesList.interstitialDataList[0];
  EXPECT_EQ(e.bundleID, "com.a");
  EXPECT_EQ(e.portraitImagePath, "http://h/p.png");
  EXPECT_EQ(e.landscapeImagePath, "http://h/l.png");
  EXPECT_EQ(d.bannerGamesList.bannerRefreshTime, 10);
  // The null entry keeps its place in the list. Positions matter to the manager, which puts them
  // into the names of cached pictures, as in Banner1.png.
  ASSERT_EQ(d.bannerGamesList.bannerDataList.size(), 2u);
  EXPECT_EQ(d.bannerGamesList.bannerDataList[0].bundleID, "a.b");
  EXPECT_EQ(d.bannerGamesList.bannerDataList[0].landscapeImagePath, "");
  EXPECT_EQ(d.bannerGamesList.bannerDataList[1].bundleID, "") << "a null entry is an empty one";
}

TEST(CrossPromotionData, RefusesWhatIsNotADataFileNamingWhere) {
  // The second column is a piece of the expected message: the path to the offending member, with
  // list positions such as bannerDataList[0], "$" for the root, or "malformed JSON" when the text
  // does not parse. For the refresh time, 1.5 is not whole, and 99999999999 is whole but larger
  // than a 32-bit integer can hold.
  struct Case {
    const char* json;
    const char* where;
  } cases[] = {
      {"", "malformed JSON"},
      {"{\"a\": 1", "malformed JSON"},
      {"[]", "$"},
      {"{\"interstitialGamesList\": 3}", "interstitialGamesList"},
      {"{\"bannerGamesList\": {\"bannerDataList\": {}}}", "bannerGamesList.bannerDataList"},
      {"{\"bannerGamesList\": {\"bannerDataList\": [7]}}", "bannerGamesList.bannerDataList[0]"},
      {"{\"interstitialGamesList\": {\"interstitialDataList\": [{\"bundleID\": false}]}}",
       "interstitialGamesList.interstitialDataList[0].bundleID"},
      {"{\"bannerGamesList\": {\"bannerRefreshTime\": 1.5}}", "bannerGamesList.bannerRefreshTime"},
      {"{\"bannerGamesList\": {\"bannerRefreshTime\": 99999999999}}", "bannerGamesList.bannerRefreshTime"},
  };
  for (const Case& c : cases) {
    try {
      CrossPromotionData::parse(c.json);
      ADD_FAILURE() << "accepted: " << c.json;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos) << c.json << " -> " << e.what();
    }
  }
}

TEST(PackageNames, OnlyPlainNamesPass) {
  // Dots may stand anywhere as long as something else is there too: "..x" passes while "..." below
  // does not.
  for (const char* ok : {"com.maker.game", "a", "A_b-9.c", "..x", "x.."})
    EXPECT_TRUE(PackageManager::isPlainName(ok)) << ok;
  for (const char* bad : {"", ".", "..", "...", "a/b", "../x", "a b", "a;b", "a\nb", "a%2Fb", "é"})
    EXPECT_FALSE(PackageManager::isPlainName(bad)) << bad;
  // Made of allowed letters, so it is the length of 256 that gets it refused.
  EXPECT_FALSE(PackageManager::isPlainName(std::string(256, 'a')));
}

// One list object takes every file in turn, so names from an accepted file stay while later ones
// are read.
TEST(PackageNames, ListReadsTheServicesMember) {
  ListPackageManager list;
  std::string error;
  EXPECT_TRUE(list.loadJson(R"({"installedPackages": ["com.a", "com.b"], "other": 1})", "installedPackages", error));
  EXPECT_TRUE(list.hasLaunchIntent("com.a"));
  EXPECT_FALSE(list.hasLaunchIntent("com.c"));
  EXPECT_TRUE(list.loadJson(R"({})", "installedPackages", error)) << "absent member: nothing more installed";
  // The third text has a good name in front of the bad element. If names were added as they are
  // read, com.c would turn up in the final comparison.
  for (const char* bad : {"[1]", "{\"installedPackages\": \"com.a\"}", "{\"installedPackages\": [\"com.c\", 3]}", "{"}) {
    // Without this, the text left by the previous round would satisfy the check for a message.
    error.clear();
    EXPECT_FALSE(list.loadJson(bad, "installedPackages", error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
  EXPECT_EQ(list.installed(), (std::set<std::string>{"com.a", "com.b"})) << "a refused file changes nothing";
}

}  // namespace
}  // namespace rr
