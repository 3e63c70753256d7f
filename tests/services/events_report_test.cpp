// `ragdoll-rumble events [--funnel]`: the command line and the report over a real log.
#include "app/events_report.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "platform/core/log.h"
#include "platform/sdk/analytics_event_log.h"

namespace rr {
namespace {

namespace fs = std::filesystem;

// A refused command line gives an empty result and puts the reason in `error`. `--funnel` needs
// `events`, and `events` does not go together with a headless scenario.
TEST(EventsReport, CommandLine) {
  std::string error;
  auto cl = parseCommandLine({"events", "--funnel", "--data-dir", "/d"}, error);
  ASSERT_TRUE(cl) << error;
  EXPECT_EQ(cl->mode, CommandLine::Mode::Events);
  EXPECT_TRUE(cl->funnel);
  EXPECT_EQ(cl->dataDir, "/d");
  EXPECT_FALSE(parseCommandLine({"--funnel"}, error));
  EXPECT_EQ(error, "--funnel goes with events");
  EXPECT_FALSE(parseCommandLine({"--headless", "--scenario", "s.json", "events"}, error));
  cl = parseCommandLine({"--remote-config", "http://127.0.0.1:8080/c.json"}, error);
  ASSERT_TRUE(cl) << error;
  EXPECT_EQ(cl->remoteConfig, "http://127.0.0.1:8080/c.json");
}

// Rows read mode, level, starts, wins, fails, sorted by mode and then level, with the tutorial as
// 0, 0. Spelling matters: for mode 1, level 3 the 4 of "M_1_L3_Start" count as starts, but the 9
// of "M_1_L_3_Start" and the 9 of "M_1_L3_Win" do not. Level 12 of mode 2 has 3 + 2 = 5 starts,
// from "M_2_L_12_start" and "Level_Start_12". Names without a level, such as "Level_Start" and
// "M_1_Home", are left out.
TEST(EventsReport, FunnelFromTheGamesEventNames) {
  const std::vector<std::pair<std::string, int64_t>> counts = {
      {"M_1_L3_Start", 4},  {"M_1_L_3_Win", 1},    {"M_1_L_3_Fail", 2},      {"M_2_L_12_start", 3},
      {"M_2_L_12_Win", 1},  {"M_1_L_3_Start", 9},  {"M_1_L3_Win", 9},        {"Level_Start_3", 5},
      {"Tutorial_Started", 2}, {"Tutorial_Fail", 1}, {"M_1_Home", 7},       {"M2_L_3_Restart", 1},
      {"M_1_L1_Start", 1},     {"Tutorial_Start", 6}, {"Level_Start_12", 2}, {"Level_Start", 4},
      {"Mode_Selected", 3},
  };
  // The menu's and the scene loader's starts add to the same rows: the loader's level
  // starts are the enemy arena's (mode 2 in the names).
  EXPECT_EQ(levelFunnel(counts), (std::vector<FunnelRow>{{0, 0, 8, 0, 1},
                                                         {1, 1, 1, 0, 0},
                                                         {1, 3, 4, 1, 2},
                                                         {2, 3, 5, 0, 0},
                                                         {2, 12, 5, 1, 0}}));
}

// The process id in the folder's name keeps test runs at the same time apart.
TEST(EventsReport, CountsAndFunnelFromTheLogInTheDataFolder) {
  const fs::path dir = fs::temp_directory_path() / ("rr-events-report-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  std::ostringstream out, errors;
  // Without a log the report returns 1 and explains itself on the error stream.
  EXPECT_EQ(runEventsReport(dir.string(), false, out, errors), 1);
  EXPECT_NE(errors.str().find("no event log there"), std::string::npos);
  {
    // The log lives in a block of its own, so it is closed before the report reads the file.
    AnalyticsEventLog log((dir / AnalyticsEventLog::kFileName).string());
    ASSERT_TRUE(log.append({{"login", "{}", 1}, {"M_1_L1_Start", "{}", 2}, {"M_1_L_1_Win", "{}", 3},
                            {"login", "{}", 4}}));
  }
  out.str("");
  EXPECT_EQ(runEventsReport(dir.string(), true, out, errors), 0);
  const std::string path = (dir / AnalyticsEventLog::kFileName).string();
  // Both logins count as one name, which makes 3 names for 4 events. The start and the win of
  // level 1 meet in one funnel row although their names are spelled differently, and the login
  // appears in no row.
  EXPECT_EQ(out.str(), path + ": 4 events, 3 names\n"
                              "    1  M_1_L1_Start\n"
                              "    1  M_1_L_1_Win\n"
                              "    2  login\n"
                              "\n"
                              "level funnel (mode as the names carry it: 1 the level course, 2 the enemy arena)\n"
                              "mode      level  starts    wins   fails\n"
                              "1         1           1       1       0\n");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace rr
