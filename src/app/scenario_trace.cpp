#include "app/scenario_trace.h"

#include <cmath>

namespace rr {

double TraceWriter::traceTime(double seconds) { return std::round(seconds * 1e6) / 1e6; }

void TraceWriter::write(const nlohmann::ordered_json& body) {
  nlohmann::ordered_json line;
  std::lock_guard lock(mutex_);
  line["frame"] = clock_.frame;
  line["t"] = traceTime(clock_.gameTime);
  for (auto it = body.begin(); it != body.end(); ++it) line[it.key()] = it.value();
  // Text from the game may hold bytes that are not UTF-8; they must not end the run.
  out_ << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
  out_.flush();
}

}  // namespace rr
