#pragma once
// What a desktop player sets beyond the phone's three switches: full screen or a window,
// vertical sync, the master volume and the keys. Run-long like GameSfxController: it lives
// in the start scene, survives every scene change, applies what is stored before its
// first frame, and stores every change at once, so all of it survives a restart.
//
// Stored under keys of ours: "DesktopFullScreen" and "DesktopVSync" (1 on, 0 off;
// absent: a window, with vertical sync), "DesktopMasterVolume" (percent; absent: 100) and
// "DesktopKey." + action ("DesktopKey.Jump" = "Space"; absent: the action's own key).
#include <optional>
#include <string>
#include <vector>

#include "audio/audio_mixer.h"
#include "core/component.h"
#include "input/key.h"
#include "scene/asset_ref.h"

namespace rr {

// A desktop key of the controls: what it does, shown as `label`, and the key it starts on.
struct KeyAction {
  const char* name;
  const char* label;
  Key defaultKey;
};

class DesktopSettings : public Component {
 public:
  // The first one stays; a later one (the start scene entered again) removes itself.
  static inline Registration<DesktopSettings> instance;

  static constexpr const char* FullScreenKey = "DesktopFullScreen";
  static constexpr const char* VSyncKey = "DesktopVSync";
  static constexpr const char* MasterVolumeKey = "DesktopMasterVolume";
  static constexpr const char* KeyPrefix = "DesktopKey.";

  // Every key of the desktop controls, in the order the controls page lists them.
  static const std::vector<KeyAction>& actions();
  static const KeyAction* action(const std::string& name);

  AssetRef<AudioMixer> audioMixer;  // its "Master" volume is the master volume
  bool fullScreen = false;
  bool vSync = true;
  float masterVolume = 1;  // 0..1

  // Reads every stored setting and applies it; a stored key that cannot be used is
  // reported and its action keeps its own key.
  void ApplyStored();

  void SetFullScreen(bool on);
  void ToggleFullScreen() { SetFullScreen(!fullScreen); }
  void SetVSync(bool on);
  void ToggleVSync() { SetVSync(!vSync); }
  // 0..1, stored as a whole percent.
  void SetMasterVolume(float volume);

  // The key the action is on now.
  Key keyOf(const std::string& action) const;
  // Puts `action` on `key` and stores it. Refused, with what to tell the player in
  // `message` and nothing changed, when the key is another action's or cannot be bound.
  bool Rebind(const std::string& action, Key key, std::string& message);
  // For scene bindings and scenarios: "Jump:J".
  void RebindKey(const std::string& actionAndKey);
  // Every action back on its own key.
  void ResetKeys();

 protected:
  void onCreated() override;
  void onFirstFrame() override;

 private:
  void applyKeys();
  void applyVolume();
  std::vector<Key> keys_;  // per action, as actions()
};

// "Space", "Q", "F3": the key's name as the controls page shows it.
std::string keyLabel(Key key);

}  // namespace rr
