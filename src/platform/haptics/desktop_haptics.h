#pragma once
// Haptics on a desktop: the desktop layer sets a rumble hook that drives a connected
// gamepad; while there is no hook, or the hook finds no controller, each preset is a log
// line so it can still be followed.
#include <functional>

#include "haptics/haptics.h"

namespace rr {

class DesktopHaptics : public Haptics {
 public:
  // Returns true when a controller rumbled.
  using RumbleHook = std::function<bool(HapticPreset preset, const Rumble& rumble)>;

  void setRumbleHook(RumbleHook hook) { hook_ = std::move(hook); }
  void play(HapticPreset preset) override;

 private:
  RumbleHook hook_;
};

}  // namespace rr
