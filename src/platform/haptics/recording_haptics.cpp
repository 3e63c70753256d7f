/*
 * Appends each preset to a public list that grows until its user clears it.
 */
#include "haptics/recording_haptics.h"

namespace rr {

void RecordingHaptics::play(HapticPreset preset) { played.push_back(preset); }

}  // namespace rr
