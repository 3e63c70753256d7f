#pragma once
// Keeps every preset played, in order; for tests and the scenario trace.
#include <vector>

#include "haptics/haptics.h"

namespace rr {

class RecordingHaptics : public Haptics {
 public:
  void play(HapticPreset preset) override;
  std::vector<HapticPreset> played;
};

}  // namespace rr
