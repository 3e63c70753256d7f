#pragma once
// Plays clips on the installed Audio. Two ways, and they differ:
//  - play(): restarts the source's own `clip` from the beginning, cutting its last play;
//  - playOneShot(clip): sounds `clip` once on top of whatever the source is playing,
//    leaving `clip` alone, so several one-shots overlap.
// stop() ends both; pause() holds both where they are until unPause(). isPlaying() is true
// while its own clip or any one-shot is sounding or paused.
// Disabling the source stops it. Fields are read at each play and each frame.
#include <memory>
#include <string>

#include "audio/audio.h"
#include "audio/audio_clip.h"
#include "audio/audio_mixer.h"
#include "core/component.h"
#include "scene/asset_ref.h"

namespace rr {

class AudioSource : public Component {
 public:
  AssetRef<AudioClip> clip;
  float volume = 1;  // 0..1
  bool loop = false;
  bool mute = false;
  // Sounds on its own when enabled (at load for an active object, and at each enabling).
  bool playOnEnable = false;
  // The mixer and the group of it this source plays through; no mixer: straight out.
  AssetRef<AudioMixer> output;
  std::string outputGroup;

  void play();
  // As play(), this once `volumeScale` times as loud (0..1, on top of `volume`).
  void play(float volumeScale);
  void playOneShot(const AssetRef<AudioClip>& clip, float volumeScale = 1);
  void playOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1);
  void stop();
  void pause();
  void unPause();
  bool isPlaying() const;
  bool isPaused() const;
  // Seconds into the own clip; 0 when it is not playing.
  double time() const;

  // Volume, mute, loop and the resolved mixer group, as the mix needs them.
  Audio::Route route() const;

 protected:
  void onEnabled() override;
  void onDisabled() override;
  void onDestroyed() override;

 private:
  mutable bool warnedGroup_ = false;
};

}  // namespace rr
