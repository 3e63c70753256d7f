#pragma once
// The run-long owner of the sound, music and vibration switches: applies them to the
// mixer's "Sound" and "Music" volumes, stores them, and plays haptic presets only while
// vibration is on. Lives in the first scene and survives every scene change.
#include "audio/audio_mixer.h"
#include "core/component.h"
#include "gameflow/global_values.h"
#include "haptics/haptics.h"
#include "scene/asset_ref.h"

namespace rr {

// Stored as is under the three keys; no member is 0, so an absent key reads as on.
enum class GameSfxState { Pause = 1, UnPause = 2 };

class GameSfxController : public Component {
 public:
  // The first controller of the run; a copy made while it lives removes itself.
  static inline Registration<GameSfxController> Instance;

  static constexpr const char* SoundKey = keys::Sound;
  static constexpr const char* MusicKey = keys::Music;
  static constexpr const char* VibrationKey = keys::Vibration;

  AssetRef<AudioMixer> audioMixer;
  // Pause until the stored states are read before the first frame.
  GameSfxState gameSoundSfx = GameSfxState::Pause;
  GameSfxState gameMusicSfx = GameSfxState::Pause;
  GameSfxState gameVibration = GameSfxState::Pause;
  bool _vibrationStatus = false;

  // Stored 1 is off; anything else, absent included, is on.
  void CheckGameSfxState();

  // These set the mixer (or the vibration flag) and store the state; they leave the three
  // state fields to the caller. A value other than Pause or UnPause throws
  // ArgumentOutOfRange naming "state", before anything changes.
  void ChangeGameSoundState(GameSfxState state);
  void ChangeGameMusicState(GameSfxState state);
  void ChangeGameVibrationState(GameSfxState state);
  // Scene bindings pass the state as its number.
  void ChangeGameSoundState(int state) { ChangeGameSoundState(static_cast<GameSfxState>(state)); }
  void ChangeGameMusicState(int state) { ChangeGameMusicState(static_cast<GameSfxState>(state)); }
  void ChangeGameVibrationState(int state) { ChangeGameVibrationState(static_cast<GameSfxState>(state)); }

  // The mixer volume in dB; nothing stored.
  void ChangeGameSoundWithCustomValue(float range);
  void ChangeGameMusicWithCustomValue(float range);

  void SelectionVibration();
  void SuccessVibration();
  void WarningVibration();
  void FailureVibration();
  void LightVibration();
  void MediumVibration();
  void HeavyVibration();
  void RigidVibration();
  void SoftVibration();

 protected:
  void onCreated() override;
  void onFirstFrame() override;

 private:
  void setMixer(const char* parameter, float decibels);
  void vibrate(HapticPreset preset);
};

}  // namespace rr
