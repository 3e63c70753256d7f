#pragma once
// `ragdoll-rumble events [--funnel]`: what the analytics event log in the data folder
// holds, counted per event name, and the level funnel built from the level event names.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "app/command_line.h"

namespace rr {

struct FunnelRow {
  int mode = 0;   // as the names carry it ("M_1_..." is 1); 0 for the tutorial
  int level = 0;  // 1-based, as sent; 0 for the tutorial
  int64_t starts = 0, wins = 0, fails = 0;
  bool operator==(const FunnelRow&) const = default;
};

// From counts per event name: "M_<mode>_L<n>_Start", "M_<mode>_L_<n>_start" and
// "Level_Start_<n>" (mode 2) start a level, "M_<mode>_L_<n>_Win" and "..._Fail" end it;
// Tutorial_Start, Tutorial_Started, Tutorial_Win and Tutorial_Fail make the tutorial's row
// (first). Sorted by mode, then level.
std::vector<FunnelRow> levelFunnel(const std::vector<std::pair<std::string, int64_t>>& counts);

// Reads `<dataDir>/events.db` without changing it. 0 on success, 1 when there is no
// readable log (the reason goes to `errors`).
int runEventsReport(const std::string& dataDir, bool funnel, std::ostream& out, std::ostream& errors);
// The command: --data-dir or the user's data folder, to standard output and error.
int runEventsReport(const CommandLine& cl);

}  // namespace rr
