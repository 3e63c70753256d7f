/*
 * Shows the values of DesktopSettings on the page and passes the player's changes to it; after a
 * change Refresh reads everything back, so the page shows what was really accepted. Rebinding runs
 * over several frames: Rebind names the waiting action in listening and captures the keyboard,
 * onFrame takes the first key that goes down, and a later onFrame gives the keyboard back.
 * listening and listening_ are therefore separate: the action waited for, and whether the capture
 * is still held.
 */
#include "frontend/desktop_settings_panel.h"

#include <cmath>

#include "core/log.h"
#include "core/object.h"
#include "core/time.h"
#include "input/input.h"
#include "scene/reflection.h"

namespace rr {

const char* DesktopSettingsPanel::gamepadHelp() {
  return "Gamepad\n"
         "Left stick: move\n"
         "Right stick: look\n"
         "A: jump\n"
         "B: back\n"
         "LB or LT (held): left hand\n"
         "RB or RT (held): right hand";
}

// Logs a missing DesktopSettings once, not on every call. Finding it again clears reported_, so a
// later loss is logged anew.
DesktopSettings* DesktopSettingsPanel::settings() {
  DesktopSettings* s = DesktopSettings::instance.get();
  if (!s && !reported_) Log::error("DesktopSettingsPanel " + object().path() + ": no DesktopSettings; it belongs in the first scene");
  reported_ = !s;
  return s;
}

void DesktopSettingsPanel::say(const std::string& text) {
  if (Text* t = messageText.get()) t->text = text;
}

// The flag and the input's capture change together here; setting either one elsewhere would let
// them drift apart.
void DesktopSettingsPanel::listen(bool on) {
  listening_ = on;
  Input::current().setKeysCaptured(on);
}

void DesktopSettingsPanel::onEnabled() {
  listening.clear();
  say("");
  Refresh();
}

void DesktopSettingsPanel::Refresh() {
  DesktopSettings* s = settings();
  if (!s) return;
  if (Text* t = fullScreenText.get()) t->text = s->fullScreen ? "Full screen" : "Window";
  if (Text* t = vSyncText.get()) t->text = std::string("Vertical sync: ") + (s->vSync ? "on" : "off");
  // Without notifying, since a change event would lead through OnMasterVolumeChange back into
  // Refresh.
  if (Slider* v = volumeSlider.get()) v->setValueWithoutNotify(s->masterVolume);
  if (Text* t = volumeText.get()) t->text = "Volume: " + std::to_string(std::lround(s->masterVolume * 100)) + "%";
  for (const DesktopKeyRow& row : keyRows) {
    const KeyAction* a = DesktopSettings::action(row.action);
    if (!a) {
      Log::error("DesktopSettingsPanel " + object().path() + ": keyRows names no action \"" + row.action + "\"");
      continue;
    }
    if (Text* t = row.label.get()) t->text = a->label;
    if (Text* t = row.key.get()) {
      const Key k = s->keyOf(row.action);
      // The waiting row is tested first, so it shows "..." even while its action still has a key.
      t->text = row.action == listening ? "..." : k == Key::None ? "(none)" : keyLabel(k);
    }
  }
  if (Text* t = gamepadText.get()) t->text = gamepadHelp();
}

void DesktopSettingsPanel::ToggleFullScreen() {
  if (DesktopSettings* s = settings()) s->ToggleFullScreen();
  Refresh();
}

void DesktopSettingsPanel::ToggleVSync() {
  if (DesktopSettings* s = settings()) s->ToggleVSync();
  Refresh();
}

void DesktopSettingsPanel::OnMasterVolumeChange(float value) {
  if (DesktopSettings* s = settings()) s->SetMasterVolume(value);
  Refresh();
}

// An unknown action is turned away before anything is captured. Asking for a second action while
// one is waiting simply replaces the first.
void DesktopSettingsPanel::Rebind(const std::string& action) {
  const KeyAction* a = DesktopSettings::action(action);
  if (!a) {
    Log::error("DesktopSettingsPanel " + object().path() + ": no action \"" + action + "\" to rebind");
    return;
  }
  listening = action;
  // The key or click that asked is no answer: listening starts with the next frame.
  listenFrame_ = Time::frameCount();
  listen(true);
  say(std::string("Press a key for ") + a->label);
  Refresh();
}

// Only the name is cleared; the keyboard stays captured until the next onFrame sees an empty
// listening and releases it.
void DesktopSettingsPanel::CancelRebind() {
  listening.clear();
  say("");
  Refresh();
}

void DesktopSettingsPanel::ResetKeys() {
  if (DesktopSettings* s = settings()) s->ResetKeys();
  listening.clear();
  say("Every key is back on its own action");
  Refresh();
}

void DesktopSettingsPanel::HideSettingPanel() {
  listening.clear();
  if (Object* p = settingPanel.get()) p->setActive(false);
}

// The capture is released at once here rather than left to onFrame, so a page closed in the middle
// of a rebinding does not keep the keyboard.
void DesktopSettingsPanel::onDisabled() {
  listening.clear();
  if (listening_) listen(false);
}

void DesktopSettingsPanel::onFrame() {
  // The keyboard goes back a frame after the key was taken, so that key's press is over.
  if (listening_ && listening.empty()) listen(false);
  // Asked for in frame 100, a key counts from frame 101 on.
  if (listening.empty() || Time::frameCount() <= listenFrame_) return;
  const Input& input = Input::current();
  Key pressed = Key::None;
  // If several keys go down in one frame, the one with the lowest number is taken.
  for (int i = 1; i < kKeyCount && pressed == Key::None; ++i) {
    const Key k = static_cast<Key>(i);
    // A click on the page is not a key to bind.
    if (k != Key::Mouse0 && k != Key::Mouse1 && k != Key::Mouse2 && input.getPhysicalKeyDown(k)) pressed = k;
  }
  if (pressed == Key::None) return;
  DesktopSettings* s = settings();
  const std::string action = listening;
  // Cleared whether or not the key is accepted, so after a refusal the player has to ask again.
  // The action was copied first, and Refresh below then shows the row's key instead of "...".
  listening.clear();
  std::string message;
  if (s) {
    s->Rebind(action, pressed, message);
    say(message);
  }
  Refresh();
}

RR_RECORD(DesktopKeyRow) {
  t.field("action", &DesktopKeyRow::action);
  t.field("label", &DesktopKeyRow::label);
  t.field("key", &DesktopKeyRow::key);
}

// Writing the listening field by name does not capture the keyboard; the Rebind operation does.
RR_REFLECT(DesktopSettingsPanel) {
  using C = DesktopSettingsPanel;
  t.field("fullScreenText", &C::fullScreenText);
  t.field("vSyncText", &C::vSyncText);
  t.field("volumeSlider", &C::volumeSlider);
  t.field("volumeText", &C::volumeText);
  t.field("keyRows", &C::keyRows);
  t.field("messageText", &C::messageText);
  t.field("gamepadText", &C::gamepadText);
  t.field("settingPanel", &C::settingPanel);
  t.field("listening", &C::listening);
  t.operation("ToggleFullScreen", &C::ToggleFullScreen);
  t.operation("ToggleVSync", &C::ToggleVSync);
  t.operation("OnMasterVolumeChange", &C::OnMasterVolumeChange);
  t.operation("Rebind", &C::Rebind);
  t.operation("CancelRebind", &C::CancelRebind);
  t.operation("ResetKeys", &C::ResetKeys);
  t.operation("HideSettingPanel", &C::HideSettingPanel);
  t.operation("Refresh", &C::Refresh);
}

}  // namespace rr
