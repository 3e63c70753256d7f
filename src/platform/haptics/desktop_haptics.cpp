/*
 * Offers each preset to the rumble hook and logs its name when no hook is set or the hook returns
 * false.
 */
#include "haptics/desktop_haptics.h"

#include <string>

#include "core/log.h"

namespace rr {

void DesktopHaptics::play(HapticPreset preset) {
  if (hook_ && hook_(preset, rumbleFor(preset))) return;
  Log::info("Haptic feedback: " + std::string(hapticPresetName(preset)));
}

}  // namespace rr
