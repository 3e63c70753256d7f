/*
 * Runs the desktop analytics service against real SQLite files in a temporary folder and reads the
 * results back through the event log class. A test first completes the dependency check, which
 * opens the way for logging, then logs events, and lets the service go out of scope before it
 * opens the file for reading. The remaining tests start from damaged, foreign or unusable paths
 * and check both the status and the single log line that reports the trouble.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/core/log.h"
#include "platform/sdk/analytics_desktop.h"
#include "platform/sdk/analytics_event_log.h"

namespace rr {
namespace {

namespace fs = std::filesystem;

// Gives each test its own folder, named after the process and the test, so that parallel runs
// don't share files. The folder is also cleared first, in case a run that broke off left one with
// the same name.
class AnalyticsDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("rr-analytics-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    Log::setConsole(false);
  }
  void TearDown() override {
    Log::setConsole(true);
    fs::remove_all(dir_);
  }
  std::string logPath() const { return (dir_ / AnalyticsEventLog::kFileName).string(); }

  // Runs the check and drains the queue until it answers.
  DependencyStatus check(DesktopAnalyticsService& service, ContinuationQueue& queue, std::thread::id& ranOn) {
    // Starts from a failing status, so an answer that never comes is not mistaken for Available.
    auto task = service.checkAndFixDependencies();
    DependencyStatus status = DependencyStatus::UnavailableOther;
    bool done = false;
    task->continueWithOnMainThread([&](ServiceTask<DependencyStatus>& t) {
      status = t.result();
      ranOn = std::this_thread::get_id();
      done = true;
    });
    EXPECT_FALSE(done) << "answered before the queue ran";
    // Makes the drain wait for work already begun, so the answer is in before drain() returns,
    // however slowly the check runs.
    queue.setWaitForWork(true);
    queue.drain();
    EXPECT_TRUE(done);
    return status;
  }

  fs::path dir_;
};

// The event name contains a quote and an SQL statement. Text spliced into a query would break it
// or drop the table; here it must come back unchanged.
TEST_F(AnalyticsDesktop, EventsSurviveTheServiceWithTheirParametersVerbatim) {
  ContinuationQueue queue;
  const std::string hostile = "x'); DROP TABLE events; --";
  {
    DesktopAnalyticsService service(logPath(), queue);
    std::thread::id ranOn;
    EXPECT_EQ(check(service, queue, ranOn), DependencyStatus::Available);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    service.logEvent("login");
    service.logEvent(hostile, {{"ad_platform", "AppLovin"}, {"value", 0.25}, {"count", 3}});
    service.setAnalyticsCollectionEnabled(false);
    service.logEvent("dropped while collection is off");
    service.setAnalyticsCollectionEnabled(true);
    service.logEvent("login");
  }
  // The service has been destroyed by now, so what is read here came from the file and not from
  // its memory.
  std::string error;
  auto log = AnalyticsEventLog::openForReading(logPath(), error);
  ASSERT_TRUE(log) << error;
  auto events = log->events();
  // Four events were logged, but the one sent while collection was off is left out, not held back
  // for later.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].name, "login");
  EXPECT_EQ(events[0].parameters, "{}");
  EXPECT_EQ(events[1].name, hostile);
  EXPECT_EQ(events[1].parameters, R"({"ad_platform":"AppLovin","value":0.25,"count":3})");
  // The time is in Unix seconds, and 1.6e9 falls in September 2020; a time counted from program
  // start would be far smaller.
  EXPECT_GT(events[1].time, 1.6e9);
  EXPECT_EQ(log->countsByName(), (std::vector<std::pair<std::string, int64_t>>{{"login", 2}, {hostile, 1}}));
}

// Covers a file that is not SQLite at all and a valid database with somebody else's table. The
// second opens without trouble, so it has to be recognised by its contents.
TEST_F(AnalyticsDesktop, ADamagedOrForeignLogIsMovedAsideAndANewOneStarted) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*make)(const std::string& path);
  };
  const Case cases[] = {
      {"garbage", [](const std::string& p) { std::ofstream(p) << "this is not a database at all, just text"; }},
      {"someone else's database",
       [](const std::string& p) {
         sqlite3* db = nullptr;
         sqlite3_open(p.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE entries (key TEXT, value)", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // SetUp runs once for both cases, so the folder is emptied here; otherwise the file moved
    // aside in the first case would be counted again in the second.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    c.make(logPath());
    const auto before = fs::file_size(logPath());
    LogCapture capture;
    ContinuationQueue queue;
    {
      DesktopAnalyticsService service(logPath(), queue);
      std::thread::id ranOn;
      EXPECT_EQ(check(service, queue, ranOn), DependencyStatus::Available);
      service.logEvent("after");
    }
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0].level, LogLevel::Error);
    EXPECT_NE(capture.lines()[0].text.find("moved it to " + logPath() + ".corrupt-"), std::string::npos)
        << capture.lines()[0].text;
    // The old file is kept byte for byte beside the new log.
    int aside = 0;
    for (const auto& entry : fs::directory_iterator(dir_))
      if (entry.path().filename().string().rfind("events.db.corrupt-", 0) == 0) {
        ++aside;
        EXPECT_EQ(fs::file_size(entry.path()), before);
      }
    EXPECT_EQ(aside, 1);
    std::string error;
    auto log = AnalyticsEventLog::openForReading(logPath(), error);
    ASSERT_TRUE(log) << error;
    EXPECT_EQ(log->events().size(), 1u);
  }
}

// Once the check has failed, logging and flushing must do nothing and say nothing more: the one
// captured line covers the whole life of the service. The file in the way is left where it is.
TEST_F(AnalyticsDesktop, AnUnusableFolderMakesTheServiceUnavailable) {
  // The data folder's place is taken by a file: no log can be made there.
  std::ofstream(dir_ / "data") << "a file";
  const std::string path = (dir_ / "data" / AnalyticsEventLog::kFileName).string();
  ContinuationQueue queue;
  LogCapture capture;
  DesktopAnalyticsService service(path, queue);
  std::thread::id ranOn;
  EXPECT_EQ(check(service, queue, ranOn), DependencyStatus::UnavailableOther);
  service.logEvent("lost");
  service.flush();
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_NE(capture.lines()[0].text.find("events are not kept"), std::string::npos);
  EXPECT_TRUE(fs::is_regular_file(dir_ / "data"));
}

// Unlike the service, a reader must not repair anything. The damaged file stays in place, and the
// entry count of 1 shows that nothing was created or moved beside it.
TEST_F(AnalyticsDesktop, ReadingForAReportNeverChangesTheFile) {
  std::ofstream(logPath()) << "garbage";
  std::string error;
  EXPECT_FALSE(AnalyticsEventLog::openForReading(logPath(), error));
  EXPECT_NE(error.find(logPath()), std::string::npos);
  EXPECT_TRUE(fs::exists(logPath()));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
  EXPECT_FALSE(AnalyticsEventLog::openForReading((dir_ / "missing.db").string(), error));
}

}  // namespace
}  // namespace rr
