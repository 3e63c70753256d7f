/*
 * Holds the one process-wide haptics pointer and the tables that give each preset its name and
 * motor strengths. Callers reach the installed object through current, which falls back to a
 * silent one, so they need no null check. The pointer is not owned; the base destructor clears it
 * when the object dies.
 */
#include "haptics/haptics.h"

namespace rr {

namespace {

Haptics* installedHaptics = nullptr;

class NoHaptics : public Haptics {
 public:
  void play(HapticPreset) override {}
};

}  // namespace

std::string_view hapticPresetName(HapticPreset preset) {
  switch (preset) {
    case HapticPreset::Selection: return "Selection";
    case HapticPreset::Success: return "Success";
    case HapticPreset::Warning: return "Warning";
    case HapticPreset::Failure: return "Failure";
    case HapticPreset::LightImpact: return "LightImpact";
    case HapticPreset::MediumImpact: return "MediumImpact";
    case HapticPreset::HeavyImpact: return "HeavyImpact";
    case HapticPreset::RigidImpact: return "RigidImpact";
    case HapticPreset::SoftImpact: return "SoftImpact";
  }
  // Reached only by a value outside the enum, such as a bad cast.
  return "Unknown";
}

// Impacts are one pulse of rising strength; rigid is short and sharp (high motor), soft
// long and dull (low motor). The notifications are a touch longer than any impact.
Rumble rumbleFor(HapticPreset preset) {
  switch (preset) {
    case HapticPreset::Selection: return {0.0f, 0.25f, 20};
    case HapticPreset::Success: return {0.3f, 0.6f, 120};
    case HapticPreset::Warning: return {0.5f, 0.5f, 160};
    case HapticPreset::Failure: return {0.8f, 0.4f, 220};
    case HapticPreset::LightImpact: return {0.2f, 0.3f, 40};
    case HapticPreset::MediumImpact: return {0.45f, 0.5f, 60};
    case HapticPreset::HeavyImpact: return {0.9f, 0.7f, 90};
    case HapticPreset::RigidImpact: return {0.1f, 0.9f, 30};
    case HapticPreset::SoftImpact: return {0.5f, 0.1f, 80};
  }
  // An unlisted value gives zero strength for zero milliseconds.
  return {};
}

// Keeps current from returning a destroyed object, even if its owner forgot to uninstall it.
Haptics::~Haptics() { uninstall(this); }

Haptics& Haptics::current() {
  static NoHaptics none;
  return installedHaptics ? *installedHaptics : none;
}

void Haptics::install(Haptics* haptics) { installedHaptics = haptics; }

void Haptics::uninstall(const Haptics* haptics) {
  // The comparison lets an older object die without removing a newer one installed in its place.
  if (installedHaptics == haptics) installedHaptics = nullptr;
}

}  // namespace rr
