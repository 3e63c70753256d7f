/*
 * Applies the three switches and keeps them in the store. At startup the stored numbers are read
 * once, before the first frame, and turned into mixer volumes, the vibration flag and the three
 * state fields. Later changes go through the Change methods, which check the state, apply it and
 * then store it. Both mixer parameters are written through setMixer, and each haptic preset passes
 * the one gate in vibrate. A mixer that can't be reached is logged and doesn't stop the state from
 * being stored.
 */
#include "frontend/game_sfx_controller.h"

#include <cmath>

#include "core/log.h"
#include "core/object.h"
#include "frontend/argument_out_of_range.h"
#include "platform/store/store.h"
#include "scene/reflection.h"

namespace rr {

namespace {

// Mixer volumes in decibels: 0 leaves the level as it is, and -80 scales the amplitude by
// 10^(-80/20) = 0.0001, which is practically silent.
constexpr float kOn = 0.0f;
constexpr float kOff = -80.0f;

// The int overloads cast without checking, so a binding that passes 0 or 3 gets this far as a
// GameSfxState with no matching member, and is stopped here.
void checkState(GameSfxState state) {
  if (state != GameSfxState::Pause && state != GameSfxState::UnPause)
    throw ArgumentOutOfRange("state", static_cast<long long>(state));
}

}  // namespace

void GameSfxController::onCreated() {
  // The start scene entered again: the controller of the first visit keeps the states.
  if (!Instance.claimIfFree(this)) {
    // Return before markPersistent, so that a duplicate is not also kept across scene changes.
    Object::destroy(this);
    return;
  }
  object().markPersistent();
}

// Runs after onCreated, so the claim on Instance is already decided when the stored states are
// applied.
void GameSfxController::onFirstFrame() { CheckGameSfxState(); }

// Each failure is logged and swallowed, so callers carry on and can't tell whether the volume
// changed.
void GameSfxController::setMixer(const char* parameter, float decibels) {
  std::shared_ptr<AudioMixer> mixer = audioMixer.get();
  if (!mixer) {
    Log::error("GameSfxController " + object().path() + ": audioMixer is not set");
    return;
  }
  // The two constants are finite; this guards the custom-value methods, whose float comes straight
  // from the caller. NaN and both infinities are refused and the previous volume stays.
  if (!std::isfinite(decibels)) {
    Log::error("GameSfxController: " + std::string(parameter) + " volume is not a number");
    return;
  }
  if (!mixer->setFloat(parameter, decibels))
    Log::error("GameSfxController: the mixer has no exposed parameter \"" + std::string(parameter) + "\"");
}

// Reads the store and never writes it, so it can be called again to bring mixer, flag and fields
// back in line with what is stored. The three switches are handled independently.
void GameSfxController::CheckGameSfxState() {
  Store& store = Store::active();
  if (store.getInt(MusicKey) == static_cast<int>(GameSfxState::Pause)) {
    setMixer("Music", kOff);
    Log::info("Music Paused");
    gameMusicSfx = GameSfxState::Pause;
  } else {
    setMixer("Music", kOn);
    gameMusicSfx = GameSfxState::UnPause;
  }
  if (store.getInt(SoundKey) == static_cast<int>(GameSfxState::Pause)) {
    setMixer("Sound", kOff);
    gameSoundSfx = GameSfxState::Pause;
  } else {
    setMixer("Sound", kOn);
    gameSoundSfx = GameSfxState::UnPause;
  }
  // Vibration has no mixer parameter; the flag set here is what vibrate tests, while gameVibration
  // only mirrors the state.
  if (store.getInt(VibrationKey) == static_cast<int>(GameSfxState::Pause)) {
    _vibrationStatus = false;
    gameVibration = GameSfxState::Pause;
  } else {
    _vibrationStatus = true;
    gameVibration = GameSfxState::UnPause;
  }
}

void GameSfxController::ChangeGameSoundState(GameSfxState state) {
  // Must come first: a throw here leaves both the mixer and the stored value untouched.
  checkState(state);
  setMixer("Sound", state == GameSfxState::UnPause ? kOn : kOff);
  Store::active().setInt(SoundKey, static_cast<int>(state));
}

void GameSfxController::ChangeGameMusicState(GameSfxState state) {
  checkState(state);
  setMixer("Music", state == GameSfxState::UnPause ? kOn : kOff);
  Store::active().setInt(MusicKey, static_cast<int>(state));
}

// Takes effect with the next haptic call, as vibrate reads the flag each time.
void GameSfxController::ChangeGameVibrationState(GameSfxState state) {
  checkState(state);
  _vibrationStatus = state == GameSfxState::UnPause;
  Store::active().setInt(VibrationKey, static_cast<int>(state));
}

// Bypasses the switch state: a later ChangeGameSoundState or CheckGameSfxState overwrites this
// volume with 0 or -80.
void GameSfxController::ChangeGameSoundWithCustomValue(float range) { setMixer("Sound", range); }
void GameSfxController::ChangeGameMusicWithCustomValue(float range) { setMixer("Music", range); }

void GameSfxController::vibrate(HapticPreset preset) {
  if (_vibrationStatus) Haptics::current().play(preset);
}

void GameSfxController::SelectionVibration() { vibrate(HapticPreset::Selection); }
void GameSfxController::SuccessVibration() { vibrate(HapticPreset::Success); }
void GameSfxController::WarningVibration() { vibrate(HapticPreset::Warning); }
void GameSfxController::FailureVibration() { vibrate(HapticPreset::Failure); }
void GameSfxController::LightVibration() { vibrate(HapticPreset::LightImpact); }
void GameSfxController::MediumVibration() { vibrate(HapticPreset::MediumImpact); }
void GameSfxController::HeavyVibration() { vibrate(HapticPreset::HeavyImpact); }
void GameSfxController::RigidVibration() { vibrate(HapticPreset::RigidImpact); }
void GameSfxController::SoftVibration() { vibrate(HapticPreset::SoftImpact); }

RR_ENUM(GameSfxState, {{"Pause", GameSfxState::Pause}, {"UnPause", GameSfxState::UnPause}});

RR_REFLECT(GameSfxController) {
  using C = GameSfxController;
  t.staticField("Instance", &C::Instance);
  t.field("audioMixer", &C::audioMixer);
  t.field("gameSoundSfx", &C::gameSoundSfx);
  t.field("gameMusicSfx", &C::gameMusicSfx);
  t.field("gameVibration", &C::gameVibration);
  t.field("_vibrationStatus", &C::_vibrationStatus);
  t.operation("CheckGameSfxState", &C::CheckGameSfxState);
  // The name is overloaded, so the cast is needed to pick the int version for bindings.
  t.operation("ChangeGameSoundState", static_cast<void (C::*)(int)>(&C::ChangeGameSoundState));
  t.operation("ChangeGameMusicState", static_cast<void (C::*)(int)>(&C::ChangeGameMusicState));
  t.operation("ChangeGameVibrationState", static_cast<void (C::*)(int)>(&C::ChangeGameVibrationState));
  t.operation("ChangeGameSoundWithCustomValue", &C::ChangeGameSoundWithCustomValue);
  t.operation("ChangeGameMusicWithCustomValue", &C::ChangeGameMusicWithCustomValue);
  t.operation("SelectionVibration", &C::SelectionVibration);
  t.operation("SuccessVibration", &C::SuccessVibration);
  t.operation("WarningVibration", &C::WarningVibration);
  t.operation("FailureVibration", &C::FailureVibration);
  t.operation("LightVibration", &C::LightVibration);
  t.operation("MediumVibration", &C::MediumVibration);
  t.operation("HeavyVibration", &C::HeavyVibration);
  t.operation("RigidVibration", &C::RigidVibration);
  t.operation("SoftVibration", &C::SoftVibration);
}

}  // namespace rr
