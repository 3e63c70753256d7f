/*
 * Checks the desktop fallback, the switching of the current implementation and the table of
 * presets. A preset played on the desktop goes to the rumble hook if there is one, and to the log
 * if there is none or the hook declines.
 */
#include "haptics/haptics.h"

#include <gtest/gtest.h>

#include <set>

#include "core/log.h"
#include "haptics/desktop_haptics.h"
#include "haptics/recording_haptics.h"

namespace rr {
namespace {

TEST(Haptics, DesktopLogsEachPresetUntilAHookRumbles) {
  DesktopHaptics desktop;
  LogCapture log;
  desktop.play(HapticPreset::HeavyImpact);
  EXPECT_TRUE(log.contains(LogLevel::Info, "Haptic feedback: HeavyImpact"));

  std::vector<std::pair<HapticPreset, int>> rumbled;
  bool controller = true;
  // The return value says whether the hook handled the preset. It reads controller by reference,
  // so clearing that flag later makes the same hook decline and the log line come back.
  desktop.setRumbleHook([&](HapticPreset p, const Rumble& r) {
    if (controller) rumbled.emplace_back(p, r.milliseconds);
    return controller;
  });
  log.clear();
  desktop.play(HapticPreset::Selection);
  EXPECT_EQ(rumbled, (std::vector<std::pair<HapticPreset, int>>{{HapticPreset::Selection, 20}}));
  EXPECT_TRUE(log.texts().empty()) << "a rumble needs no log line";
  controller = false;  // the pad was unplugged
  desktop.play(HapticPreset::Success);
  EXPECT_TRUE(log.contains(LogLevel::Info, "Haptic feedback: Success"));
}

TEST(Haptics, InstalledImplementationReceivesPresetsAndUninstallsItself) {
  const Haptics* gone = nullptr;
  {
    RecordingHaptics recorder;
    gone = &recorder;
    Haptics::install(&recorder);
    Haptics::current().play(HapticPreset::SoftImpact);
    EXPECT_EQ(recorder.played, std::vector<HapticPreset>{HapticPreset::SoftImpact});
  }
  // Compares addresses only, as the recorder no longer exists; leaving the block uninstalled it
  // without an explicit call.
  EXPECT_NE(&Haptics::current(), gone) << "a destroyed implementation is never called";
  Haptics::current().play(HapticPreset::Failure);
}

TEST(Haptics, NinePresetsWithTheirOwnNamesAndFeel) {
  std::set<std::string_view> names;
  std::set<std::tuple<float, float, int>> feels;
  for (HapticPreset p : kHapticPresets) {
    names.insert(hapticPresetName(p));
    Rumble r = rumbleFor(p);
    EXPECT_GT(r.milliseconds, 0);
    EXPECT_LE(std::max(r.lowFrequency, r.highFrequency), 1.0f);
    feels.insert({r.lowFrequency, r.highFrequency, r.milliseconds});
  }
  // A set drops duplicates, so nine entries mean that no two presets share a name, or below, a
  // strength and duration.
  EXPECT_EQ(names.size(), 9u);
  EXPECT_EQ(feels.size(), 9u);
  EXPECT_TRUE(names.count("RigidImpact"));
}

}  // namespace
}  // namespace rr
