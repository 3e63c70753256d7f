#pragma once
// The trace of a scenario run: one JSON object per line, each starting with the frame
// and the game time it was written at. Lines may come from service threads.
#include <mutex>
#include <ostream>

#include <nlohmann/json.hpp>

#include "core/time.h"

namespace rr {

class TraceWriter {
 public:
  TraceWriter(std::ostream& out, const Clock& clock) : out_(out), clock_(clock) {}

  // Writes {"frame": N, "t": T, ...body's members}.
  void write(const nlohmann::ordered_json& body);
  // Game seconds as traces show them: rounded to the microsecond, so that sums of
  // frame times print as 0.06 rather than 0.06000000000000001.
  static double traceTime(double seconds);

 private:
  std::mutex mutex_;
  std::ostream& out_;
  const Clock& clock_;
};

}  // namespace rr
