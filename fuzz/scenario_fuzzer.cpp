// The scenario parser: a file is a scenario or one ScenarioError naming its path.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/scenario.h"
#include "core/log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rr::Log::setConsole(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    rr::Scenario s = rr::Scenario::parse(std::string(reinterpret_cast<const char*>(data), size));
    // A scenario that passed holds only what the runner can do.
    for (const rr::ScenarioStep& step : s.steps)
      if (step.frames < 0 || step.frames > rr::kMaxStepFrames || step.seconds < 0) __builtin_trap();
  } catch (const rr::ScenarioError&) {
  }
  return 0;
}
