/*
 * Turns the counts of logged events into a printed report and, on request, into a table of starts,
 * wins and fails per level. The command's overload only picks the folder and the standard streams;
 * the other opens the log, prints the totals and names, and hands the same counts to levelFunnel.
 * That function works on names and numbers alone, so it needs no log to run.
 */
#include "app/events_report.h"

#include <algorithm>
#include <filesystem>
#include <iomanip>
#include <map>
#include <ostream>
#include <iostream>
#include <regex>

#include "core/application.h"
#include "sdk/analytics_event_log.h"

namespace rr {

std::vector<FunnelRow> levelFunnel(const std::vector<std::pair<std::string, int64_t>>& counts) {
  // The start names differ by who raises them: the level course's controller writes no
  // underscore before the level number, the menu a lower-case "start", and the scene
  // loader names no mode (it only leads into the enemy arena, whose names carry a 2).
  static const std::regex start(R"(M_(\d{1,6})_(?:L(\d{1,6})_Start|L_(\d{1,6})_start))");
  // Six digits at most in each number keep std::stoi within int, so a matching name cannot make it
  // throw.
  static const std::regex loaderStart(R"(Level_Start_(\d{1,6}))");
  static const std::regex end(R"(M_(\d{1,6})_L_(\d{1,6})_(Win|Fail))");
  std::map<std::pair<int, int>, FunnelRow> rows;
  FunnelRow tutorial;
  bool anyTutorial = false;
  auto row = [&rows](const std::string& mode, const std::string& level) -> FunnelRow& {
    // Keyed by number, not text: "M_1_L07_Start" and "M_1_L_7_start" both land in row {1, 7}. The
    // map's order gives the sort by mode, then level.
    FunnelRow& r = rows[{std::stoi(mode), std::stoi(level)}];
    r.mode = std::stoi(mode);
    r.level = std::stoi(level);
    return r;
  };
  for (const auto& [name, count] : counts) {
    std::smatch m;
    if (std::regex_match(name, m, start)) {
      // Only one alternative of the pattern takes part in a match: "M_1_L7_Start" fills group 2
      // and "M_1_L_7_start" group 3.
      row(m[1], m[2].matched ? m[2].str() : m[3].str()).starts += count;
    } else if (std::regex_match(name, m, loaderStart)) {
      row("2", m[1]).starts += count;
    } else if (std::regex_match(name, m, end)) {
      FunnelRow& r = row(m[1], m[2]);
      (m[3] == "Win" ? r.wins : r.fails) += count;
    } else if (name == "Tutorial_Start" || name == "Tutorial_Started") {
      // The menu's and the scene loader's: each way into the tutorial raises one of them.
      anyTutorial = true;
      tutorial.starts += count;
    } else if (name == "Tutorial_Win" || name == "Tutorial_Fail") {
      anyTutorial = true;
      (name == "Tutorial_Win" ? tutorial.wins : tutorial.fails) += count;
    }
  }
  std::vector<FunnelRow> out;
  // The tutorial is kept out of the map and added only when one of its names was seen.
  if (anyTutorial) out.push_back(tutorial);
  for (auto& [key, r] : rows) out.push_back(r);
  return out;
}

int runEventsReport(const std::string& dataDir, bool funnel, std::ostream& out, std::ostream& errors) {
  const std::string path = (std::filesystem::path(dataDir) / AnalyticsEventLog::kFileName).string();
  std::string error;
  auto log = AnalyticsEventLog::openForReading(path, error);
  if (!log) {
    errors << error << "\n";
    return 1;
  }
  auto counts = log->countsByName();
  int64_t total = 0;
  // At least five columns; a count of 1234567 widens them all to seven.
  size_t width = 5;
  for (const auto& [name, count] : counts) {
    total += count;
    width = std::max(width, std::to_string(count).size());
  }
  out << path << ": " << total << (total == 1 ? " event" : " events") << ", " << counts.size()
      << (counts.size() == 1 ? " name" : " names") << "\n";
  for (const auto& [name, count] : counts) out << std::setw(static_cast<int>(width)) << count << "  " << name << "\n";
  if (!funnel) return 0;

  out << "\nlevel funnel (mode as the names carry it: 1 the level course, 2 the enemy arena)\n";
  out << "mode      level  starts    wins   fails\n";
  for (const FunnelRow& r : levelFunnel(counts)) {
    if (r.mode == 0)
      out << std::left << std::setw(15) << "tutorial";
    else
      out << std::left << std::setw(10) << r.mode << std::setw(5) << r.level;
    // setw holds for one field only, but std::left stays set until std::right undoes it, so the
    // numbers need it here.
    out << std::right << std::setw(8) << r.starts << std::setw(8) << r.wins << std::setw(8) << r.fails << "\n";
  }
  return 0;
}

int runEventsReport(const CommandLine& cl) {
  return runEventsReport(cl.dataDir.empty() ? Application::defaultDataPath() : cl.dataDir, cl.funnel, std::cout,
                         std::cerr);
}

}  // namespace rr
