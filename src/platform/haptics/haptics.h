#pragma once
// Haptic feedback: the nine presets of the phone haptics library the game was built for.
// The game plays a preset through `Haptics::current()`; the app installs an
// implementation at start-up (desktop: gamepad rumble or a log line), tests install a
// recorder. Without one installed, presets do nothing.
#include <string_view>

namespace rr {

enum class HapticPreset {
  Selection,
  Success,
  Warning,
  Failure,
  LightImpact,
  MediumImpact,
  HeavyImpact,
  RigidImpact,
  SoftImpact,
};

inline constexpr HapticPreset kHapticPresets[] = {
    HapticPreset::Selection,   HapticPreset::Success,      HapticPreset::Warning,
    HapticPreset::Failure,     HapticPreset::LightImpact,  HapticPreset::MediumImpact,
    HapticPreset::HeavyImpact, HapticPreset::RigidImpact,  HapticPreset::SoftImpact,
};

std::string_view hapticPresetName(HapticPreset preset);  // "LightImpact"

// How a preset feels on a dual-motor gamepad: strength of the low- and high-frequency
// motors (0..1) and how long they run.
struct Rumble {
  float lowFrequency = 0;
  float highFrequency = 0;
  int milliseconds = 0;
};
Rumble rumbleFor(HapticPreset preset);

class Haptics {
 public:
  virtual ~Haptics();
  virtual void play(HapticPreset preset) = 0;

  // The installed implementation, or one that does nothing.
  static Haptics& current();
  // Not owned; the caller keeps it alive while installed. nullptr uninstalls.
  static void install(Haptics* haptics);
  // Only undoes `haptics`' own install (for destructors).
  static void uninstall(const Haptics* haptics);
};

}  // namespace rr
