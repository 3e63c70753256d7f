/*
 * Checks the desktop remote config in three layers: how one value's text reads as bool, long or
 * double, how a JSON document becomes a map of texts, and how the service fetches, activates,
 * keeps and polls those values. The service tests share a fixture with a folder per test and one
 * continuation queue. A fetch that asks the source completes when that queue is drained, by
 * fetchAndActivate or by an engine that runs queue and service together. Fetched values can be
 * read only after activate(), which also puts them in a file that a later service on the same path
 * loads.
 */
#include "platform/sdk/remote_config_desktop.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "../net/test_http_server.h"
#include "platform/core/log.h"
#include "platform/net/http_client.h"
#include "platform/sdk/remote_config_source.h"

namespace rr {
namespace {

namespace fs = std::filesystem;

// The three readings are independent: "2" is 2 as a long but false as a bool, and "yes" is true
// but 0 as a number. Fractions are cut towards zero, so "-2.9" gives -2, and "1e30" does not fit a
// long and gives 0 while the double keeps it. INT64_MAX must come back exactly, which a detour
// through double would spoil by rounding it to 2^63.
TEST(ConfigValue, ReadsTextAsBoolLongAndDouble) {
  struct Case {
    const char* text;
    bool asBool;
    int64_t asLong;
    double asDouble;
  };
  const Case cases[] = {
      {"true", true, 0, 0},   {"TRUE", true, 0, 0},   {"1", true, 1, 1},      {"yes", true, 0, 0},
      {" on ", true, 0, 0},   {"false", false, 0, 0}, {"0", false, 0, 0},     {"", false, 0, 0},
      {"2", false, 2, 2},     {"-1", false, -1, -1},  {"2.9", false, 2, 2.9}, {"-2.9", false, -2, -2.9},
      {"1e30", false, 0, 1e30}, {"nan", false, 0, 0}, {"maybe", false, 0, 0}, {"9223372036854775807", false, INT64_MAX, 9.223372036854775807e18},
  };
  for (const Case& c : cases) {
    ConfigValue v(c.text, ValueSource::Remote);
    EXPECT_EQ(v.asBool(), c.asBool) << c.text;
    EXPECT_EQ(v.asLong(), c.asLong) << c.text;
    EXPECT_DOUBLE_EQ(v.asDouble(), c.asDouble) << c.text;
  }
  EXPECT_EQ(ConfigValue().source(), ValueSource::Static);
}

TEST(ConfigDocument, KeepsTextAndRefusesWhatIsNotAnObject) {
  ConfigFetch ok = parseConfigDocument(R"({"a": true, "b": 2, "c": "x", "d": null, "e": [1], "f": 1.5})");
  ASSERT_EQ(ok.outcome, ConfigFetch::Outcome::Ok);
  // A string loses its quotes, an array keeps its JSON form, and a null member still has its key
  // in the map.
  EXPECT_EQ(ok.values, (std::map<std::string, std::string>{
                           {"a", "true"}, {"b", "2"}, {"c", "x"}, {"d", ""}, {"e", "[1]"}, {"f", "1.5"}}));
  for (const char* bad : {"", "{", "[1, 2]", "\"text\"", "42", "{\"a\": 1} trailing"})
    EXPECT_EQ(parseConfigDocument(bad).outcome, ConfigFetch::Outcome::Malformed) << bad;
}

class DesktopRemoteConfig : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep tests that run side by side out of each other's folder;
    // SetUp still clears it, since a process id can come round again.
    dir_ = fs::temp_directory_path() / ("rr-rc-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // fetchAndActivate expects a fetch to be complete after a single drain(), so the queue has to
    // wait for work that is still under way.
    queue_.setWaitForWork(true);
    Log::setConsole(false);
  }
  void TearDown() override {
    Log::setConsole(true);
    fs::remove_all(dir_);
  }
  DesktopRemoteConfigOptions options(const std::string& address) {
    DesktopRemoteConfigOptions o;
    o.address = address;
    o.activatedPath = (dir_ / "active.json").string();
    o.timeoutSeconds = 0.5;
    // Poll tests depend on this interval: an engine run of 0.3 seconds leaves room for more than
    // one poll.
    o.pollSeconds = 0.1;
    return o;
  }
  // Fetches and, when it succeeded, activates.
  bool fetchAndActivate(DesktopRemoteConfigService& s) {
    auto fetch = s.fetch(std::chrono::seconds(0));
    queue_.drain();
    EXPECT_TRUE(fetch->isCompleted());
    // A failed fetch completes too, so only the status tells the outcomes apart. Stopping here
    // leaves the values that were active before in place.
    if (s.info().lastFetchStatus != LastFetchStatus::Success) return false;
    auto activate = s.activate();
    queue_.drain();
    EXPECT_TRUE(activate->isCompleted());
    return true;
  }

  fs::path dir_;
  ContinuationQueue queue_;
};

TEST_F(DesktopRemoteConfig, ActivatedValuesAreKeptForALaterOfflineStart) {
  testing::TestHttpServer server;
  ASSERT_TRUE(server.start());
  server.setJson(R"({"interstitial": 2, "PlayBtnInterstitialAd": true})");
  {
    DesktopRemoteConfigService s(options(server.url()), queue_);
    EXPECT_EQ(s.info().lastFetchStatus, LastFetchStatus::Pending);
    ASSERT_TRUE(fetchAndActivate(s));
    // Keys come in byte order, where capital P sorts before small i.
    EXPECT_EQ(s.keys(), (std::vector<std::string>{"PlayBtnInterstitialAd", "interstitial"}));
    EXPECT_EQ(s.getValue("interstitial").asLong(), 2);
  }
  server.stop();
  // This service shares only its options with the first one, so what it knows before any fetch
  // comes from the activated file.
  DesktopRemoteConfigService later(options(server.url()), queue_);
  EXPECT_TRUE(later.getValue("PlayBtnInterstitialAd").asBool());
  LogCapture capture;
  EXPECT_FALSE(fetchAndActivate(later));
  EXPECT_EQ(later.info().lastFetchStatus, LastFetchStatus::Failure);
  EXPECT_EQ(later.getValue("interstitial").asLong(), 2);
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_EQ(capture.lines()[0].level, LogLevel::Warning);
  EXPECT_EQ(capture.lines()[0].text.rfind("remote config: fetch from " + server.url() + " failed, unreachable", 0), 0u)
      << capture.lines()[0].text;
}

TEST_F(DesktopRemoteConfig, ACorruptActivatedFileIsMovedAsideAndNothingIsActive) {
  std::ofstream(dir_ / "active.json") << R"({"a": 1})";  // values are kept as text; a number is not ours
  LogCapture capture;
  // No fetch is started here: constructing the service is enough to read the activated file and
  // move it away.
  DesktopRemoteConfigService s(options("http://127.0.0.1:1/none"), queue_);
  EXPECT_TRUE(s.keys().empty());
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_EQ(capture.lines()[0].level, LogLevel::Error);
  EXPECT_NE(capture.lines()[0].text.find("moved it to"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ / "active.json"));
}

TEST_F(DesktopRemoteConfig, FetchesFromAFileAndHonoursTheCacheExpiry) {
  const fs::path file = dir_ / "served.json";
  std::ofstream(file) << R"({"banner": 1})";
  DesktopRemoteConfigService s(options(file.string()), queue_);
  int64_t now = 1'000'000;
  // The lambda holds a reference, so changing `now` below moves the service's clock without any
  // sleeping.
  s.setClock([&now] { return std::chrono::system_clock::time_point(std::chrono::seconds(now)); });
  ASSERT_TRUE(fetchAndActivate(s));
  EXPECT_EQ(s.info().fetchTime, std::chrono::system_clock::time_point(std::chrono::seconds(now)));
  // 1,000,000 seconds are 11 days (950,400) and 49,600 seconds, which is 13:46:40 on 12 January.
  EXPECT_EQ(formatFetchTime(s.info().fetchTime), "1970-01-12 13:46:40 UTC");

  std::ofstream(file) << R"({"banner": 2})";
  // The last fetch is now 30 seconds old, within the 60 allowed below, so the new file content
  // must stay unseen and activate() has nothing to switch to.
  now += 30;
  auto cached = s.fetch(std::chrono::seconds(60));
  EXPECT_TRUE(cached->isCompleted());  // fresh enough: the source is not asked
  EXPECT_FALSE(s.activate()->result());
  EXPECT_EQ(s.getValue("banner").asLong(), 1);
  ASSERT_TRUE(fetchAndActivate(s));  // expiry 0 always asks
  EXPECT_EQ(s.getValue("banner").asLong(), 2);
}

TEST_F(DesktopRemoteConfig, APathIsReadAsAFileAndWhatCannotBeReadIsUnreachable) {
  std::ofstream(dir_ / "good.json") << R"({"banner": 1})";
  std::ofstream(dir_ / "bad.json") << "{";
  // The JSON around the x's takes 9 bytes. This file is therefore 1,048,585 bytes, over the limit
  // of 1,048,576, and the next one is 1,048,575, just within it.
  std::ofstream(dir_ / "long.json") << R"({"a": ")" << std::string(1u << 20, 'x') << R"("})";
  std::ofstream(dir_ / "limit.json") << R"({"a": ")" << std::string((1u << 20) - 10, 'x') << R"("})";
  fs::create_directories(dir_ / "folder.json");
  struct Case {
    const char* name;
    ConfigFetch::Outcome outcome;
    const char* problem;  // a part of it
  } cases[] = {
      {"good.json", ConfigFetch::Outcome::Ok, ""},
      {"limit.json", ConfigFetch::Outcome::Ok, ""},
      {"bad.json", ConfigFetch::Outcome::Malformed, "not JSON"},
      {"long.json", ConfigFetch::Outcome::Unreachable, "longer than 1048576 bytes"},
      {"missing.json", ConfigFetch::Outcome::Unreachable, "missing.json"},
      {"folder.json", ConfigFetch::Outcome::Unreachable, "folder.json"},
  };
  for (const Case& c : cases) {
    const std::string path = (dir_ / c.name).string();
    auto source = makeAddressSource(path, 0.5);
    EXPECT_EQ(source->describe(), HttpClient::fileUrl(path)) << c.name;
    ConfigFetch got = source->fetch();
    EXPECT_EQ(got.outcome, c.outcome) << c.name << ": " << got.problem;
    EXPECT_NE(got.problem.find(c.problem), std::string::npos) << c.name << ": " << got.problem;
  }
  EXPECT_EQ(makeAddressSource((dir_ / "good.json").string(), 0.5)->fetch().values,
            (std::map<std::string, std::string>{{"banner", "1"}}));
}

TEST_F(DesktopRemoteConfig, PollingReportsChangedKeysOnceAndAnOutageOnce) {
  testing::TestHttpServer server;
  ASSERT_TRUE(server.start());
  server.setJson(R"({"a": 1, "b": 2, "gone": 3})");
  Engine engine;
  DesktopRemoteConfigService s(options(server.url()), queue_);
  engine.addSystem(&queue_);
  engine.addSystem(&s);
  // The first document must be fetched and active before polling starts, as it is what later polls
  // are compared with.
  ASSERT_TRUE(fetchAndActivate(s));
  std::vector<ConfigUpdate> updates;
  uint64_t id = s.addOnConfigUpdateListener([&](const ConfigUpdate& u) { updates.push_back(u); });

  engine.run(0.3, 0.05);
  EXPECT_TRUE(updates.empty()) << "nothing changed at the source";
  // Against the first document, b changed, gone disappeared and new appeared; a removed key counts
  // as updated just like the other two.
  server.setJson(R"({"a": 1, "b": 5, "new": 0})");
  engine.run(0.3, 0.05);
  // Later polls in the same run see the same document, still not activated, and must not report it
  // again.
  ASSERT_EQ(updates.size(), 1u);
  EXPECT_EQ(updates[0].error, ConfigUpdateError::None);
  EXPECT_EQ(updates[0].updatedKeys, (std::vector<std::string>{"b", "gone", "new"}));
  EXPECT_EQ(s.getValue("b").asLong(), 2) << "not active before activate()";
  s.activate();
  // Activation finishes through the queue, which the engine runs as one of its systems, so it
  // takes a frame to show.
  engine.frame(0.01);
  EXPECT_EQ(s.getValue("b").asLong(), 5);

  server.setReply({500, "", false, {}});
  engine.run(0.5, 0.05);
  ASSERT_EQ(updates.size(), 2u);
  EXPECT_EQ(updates[1].error, ConfigUpdateError::ConfigUpdateUnavailable);
  // The failure changes from a 500 reply to a malformed document, but no good fetch lies between
  // them, so it is still the same outage.
  server.setJson("not json");
  engine.run(0.3, 0.05);
  EXPECT_EQ(updates.size(), 2u) << "one report per outage";

  s.removeOnConfigUpdateListener(id);
  engine.frame(0.05);  // a poll begun in the last frame lands here
  const int asked = server.requests();
  engine.run(0.5, 0.05);
  EXPECT_EQ(server.requests(), asked) << "no listener, no polling";
  // The engine was given plain addresses, and the service, declared after it, is destroyed first;
  // it has to be taken out before that.
  engine.removeSystem(&s);
  engine.removeSystem(&queue_);
}

}  // namespace
}  // namespace rr
