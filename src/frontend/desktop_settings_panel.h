#pragma once
// The desktop settings page beside the phone's settings panel: full screen or a window,
// vertical sync, the master volume, and the controls: every desktop key with a button to
// rebind it (the next key pressed takes the action; one already in use is refused with a
// message), and the gamepad's buttons. It shows and changes DesktopSettings.
#include <string>
#include <vector>

#include "core/component.h"
#include "frontend/desktop_settings.h"
#include "ui/slider.h"
#include "ui/text.h"

namespace rr {

// One line of the controls page: an action, where its name and its key are shown.
struct DesktopKeyRow {
  std::string action;  // DesktopSettings::actions() name
  Ref<Text> label;
  Ref<Text> key;
};

class DesktopSettingsPanel : public Component {
 public:
  Ref<Text> fullScreenText;
  Ref<Text> vSyncText;
  Ref<Slider> volumeSlider;  // 0..1
  Ref<Text> volumeText;
  std::vector<DesktopKeyRow> keyRows;
  Ref<Text> messageText;  // what a rebinding asks and answers
  Ref<Text> gamepadText;
  Ref<Object> settingPanel;

  // The action waiting for its new key, empty when none is.
  std::string listening;

  void ToggleFullScreen();
  void ToggleVSync();
  // Bound to the volume slider's change: the slider passes its value.
  void OnMasterVolumeChange(float value);
  // The next key pressed goes to `action`.
  void Rebind(const std::string& action);
  void CancelRebind();
  void ResetKeys();
  void HideSettingPanel();
  // Shows what DesktopSettings holds now.
  void Refresh();

  static const char* gamepadHelp();

 protected:
  void onEnabled() override;
  void onDisabled() override;
  void onFrame() override;

 private:
  DesktopSettings* settings();
  void say(const std::string& text);
  void listen(bool on);
  bool listening_ = false;  // the keyboard is captured
  int64_t listenFrame_ = -1;
  bool reported_ = false;
};

}  // namespace rr
