// The remote keys of the ads manager and their missing-key rules.
#include <gtest/gtest.h>

#include "ads_manager_fixture.h"

namespace rr {
namespace {

using ConfigTest = AdsManagerFixture;

// One row of the table. The setting is put back to Applovin before each row, so a row that expects
// another value proves the text was taken, while an unusable text must leave Applovin in place.
struct NetworkCase {
  const char* text;  // remote text of "interstitial"; nullptr: key missing
  NetworkType expected;
  // True for text that gives no usable number: "abc", the empty text, and a digit string too long
  // to fit. A proper number outside 0 to 2, such as "3" or "-1", is ignored without a warning, and
  // so is a missing key.
  bool warns;
};

// Reading is lenient about form but strict about range: "1.0" and " 1 " both count as 1 and give
// Admob, while "3" is a valid number that names no network and changes nothing.
TEST_F(ConfigTest, NetworkKeysTakeOnlyZeroToTwo) {
  configure = [](AdsManager& m) { m.interstitialNetworkType = NetworkType::Applovin; };
  AdsManager& m = start();
  const NetworkCase cases[] = {
      {"0", NetworkType::None, false},      {"1", NetworkType::Admob, false},
      {"2", NetworkType::Applovin, false},  {"3", NetworkType::Applovin, false},
      {"-1", NetworkType::Applovin, false}, {"1.0", NetworkType::Admob, false},
      {" 1 ", NetworkType::Admob, false},   {"99999999999999999999", NetworkType::Applovin, true},
      {"abc", NetworkType::Applovin, true}, {"", NetworkType::Applovin, true},
      {nullptr, NetworkType::Applovin, false},
  };
  for (const NetworkCase& c : cases) {
    // Without this reset a row would inherit the result of the one before: after "0" the field
    // would hold None, and a later ignored text would seem to have set it.
    m.interstitialNetworkType = NetworkType::Applovin;
    log.clear();
    // The unrelated key keeps the configuration non-empty, so the nullptr row tests a missing key
    // and not an empty set of values.
    std::map<std::string, std::string> values{{"other", "1"}};
    if (c.text) values["interstitial"] = c.text;
    remote.setActiveValues(values);
    // The updated event applies the keys without making providers, so it can be repeated for each
    // row.
    m.OnFirebaseRemoteConfigUpdated(&remote);
    EXPECT_EQ(m.interstitialNetworkType, c.expected) << (c.text ? c.text : "(missing)");
    bool warned = false;
    for (const LogLine& line : log.lines())
      warned |= line.level == LogLevel::Warning && line.text.find("\"interstitial\" is not a number") != std::string::npos;
    EXPECT_EQ(warned, c.warns) << (c.text ? c.text : "(missing)");
  }
}

// The scene renames the reward key, so "reward" = 2 is a decoy here: if the old name were still
// read, the rewarded setting would end as Applovin and not Admob.
TEST_F(ConfigTest, EveryKeyIsAppliedAndTheSceneMayRenameThem) {
  configure = [](AdsManager& m) {
    m.bannerType = BannerType::Adaptive;
    m.rewardRemoteConfigId = "rewarded_network";
  };
  AdsManager& m = start();
  loaded({{"banner", "1"},
          {"rectBanner", "2"},
          {"interstitial", "2"},
          {"reward", "2"},
          {"rewarded_network", "1"},
          {"appOpen", "1"},
          {"adaptiveBanner", "true"},
          {"replaceAppOpenAd", "true"},
          {"internetConnectivity", "true"}});
  EXPECT_EQ(m.bannerNetworkType, NetworkType::Admob);
  EXPECT_EQ(m.rectBannerNetworkType, NetworkType::Applovin);
  EXPECT_EQ(m.interstitialNetworkType, NetworkType::Applovin);
  EXPECT_EQ(m.rewardedNetworkType, NetworkType::Admob) << "the key name the scene gave";
  EXPECT_EQ(m.appOpenNetworkType, NetworkType::Admob);
  EXPECT_EQ(m.bannerType, BannerType::Adaptive);
  EXPECT_TRUE(m.canReplaceAppOpenAd);
  EXPECT_TRUE(m.internetConnectivityState);

  // These values replace the earlier set, so the network keys are now absent while the three
  // behaviour keys are present and false. Adaptive must turn into Banner, and the networks must
  // stay as they were.
  loaded({{"adaptiveBanner", "false"}, {"replaceAppOpenAd", "false"}, {"internetConnectivity", "false"}});
  EXPECT_EQ(m.bannerType, BannerType::Banner);
  EXPECT_FALSE(m.canReplaceAppOpenAd);
  EXPECT_FALSE(m.internetConnectivityState);
  EXPECT_EQ(m.bannerNetworkType, NetworkType::Admob) << "missing network keys keep their setting";
}

// Missing keys do not all behave alike. Banner type and app-open replacement drop to Banner and
// false even though the scene set them otherwise, while the connectivity check keeps the scene's
// value.
TEST_F(ConfigTest, MissingBehaviourKeysFallBackToStandardBannerAndNoReplacement) {
  configure = [](AdsManager& m) {
    m.bannerType = BannerType::Adaptive;
    m.canReplaceAppOpenAd = true;
    m.internetConnectivityState = true;
  };
  AdsManager& m = start();
  loaded({{"banner", "2"}});
  EXPECT_EQ(m.bannerType, BannerType::Banner);
  EXPECT_FALSE(m.canReplaceAppOpenAd);
  EXPECT_TRUE(m.internetConnectivityState);
}

TEST_F(ConfigTest, LoadedEventWithoutConfigurationStartsTheAdsWithTheSceneSettings) {
  configure = [](AdsManager& m) {
    m.interstitialNetworkType = NetworkType::Applovin;
    m.bannerType = BannerType::Adaptive;
    m.canReplaceAppOpenAd = true;
    m.internetConnectivityState = true;
  };
  AdsManager& m = start();
  // Called directly because the fixture's loaded() passes a configuration each time. Null still
  // counts as a loaded event: the missing-key rules apply and the providers are made.
  m.OnFirebaseRemoteConfigLoaded(nullptr);
  EXPECT_EQ(m.remoteConfig(), nullptr);
  EXPECT_EQ(m.interstitialNetworkType, NetworkType::Applovin);
  EXPECT_EQ(m.bannerType, BannerType::Banner);
  EXPECT_FALSE(m.canReplaceAppOpenAd);
  EXPECT_TRUE(m.internetConnectivityState);
  EXPECT_EQ(factoryRuns, 1);
  EXPECT_EQ(m._adsProviders.size(), 2u);
}

TEST_F(ConfigTest, UpdatedEventAppliesTheKeysButNeverStartsTheNetworks) {
  AdsManager& m = start();
  // Closed by hand so that a reopening would show: the loaded event opens this gate, the updated
  // event must not.
  m.isReadyToShowAppOpen = false;
  remote.setActiveValues({{"reward", "1"}, {"internetConnectivity", "true"}});
  m.OnFirebaseRemoteConfigUpdated(&remote);
  EXPECT_EQ(m.rewardedNetworkType, NetworkType::Admob);
  EXPECT_TRUE(m.internetConnectivityState);
  EXPECT_EQ(factoryRuns, 0);
  EXPECT_TRUE(m.OnLoadSceneOnAppOpenCloseOnStart.empty());
  EXPECT_FALSE(m.isReadyToShowAppOpen);
  // A null update leaves the values applied just before untouched.
  m.OnFirebaseRemoteConfigUpdated(nullptr);
  EXPECT_EQ(m.rewardedNetworkType, NetworkType::Admob);
  EXPECT_EQ(factoryRuns, 0);
}

}  // namespace
}  // namespace rr
