#pragma once
// The background music. Every scene with music carries one, on an object of its own,
// naming its track. The first one of the run stays for the whole run and plays; each
// later one hands its track over and removes itself, so a scene change cross-fades from
// the old track to the new one instead of cutting it, and a scene that plays the track
// already sounding (a restart) leaves it running. The music plays through the mixer's
// "Music" group, so the music setting silences and restores it; it holds still while
// the app is out of focus or paused.
#include <string>

#include "audio/audio_clip.h"
#include "audio/audio_mixer.h"
#include "audio/audio_source.h"
#include "core/component.h"
#include "scene/asset_ref.h"

namespace rr {

class GameMusic : public Component {
 public:
  static inline Registration<GameMusic> instance;

  AssetRef<AudioClip> track;  // this scene's; empty: the music fades away
  AssetRef<AudioMixer> audioMixer;
  std::string outputGroup = "Music";
  float volume = 0.8f;       // 0..1, of the track at full level
  float fadeSeconds = 1.5f;  // real time, so a frozen game still fades

  // The track sounding now (the asset path), empty when none is.
  std::string nowPlaying;

  // Cross-fades to `clip` unless it is already the one playing.
  void Play(const AssetRef<AudioClip>& clip);
  void Play(const std::string& clipPath);
  void Stop();

  // The level (0..1) of the incoming and the outgoing track, for tests and the trace.
  float incomingLevel() const { return deck_[incoming_].level; }
  float outgoingLevel() const { return deck_[1 - incoming_].level; }
  AudioSource* incomingSource() const { return deck_[incoming_].source.get(); }
  AudioSource* outgoingSource() const { return deck_[1 - incoming_].source.get(); }

 protected:
  void onCreated() override;
  void onFrame() override;
  void onFocus(bool focused) override;
  void onPause(bool paused) override;

 private:
  struct Deck {
    Ref<AudioSource> source;
    std::string path;
    float level = 0;
    bool rising = false;
  };
  void holdStill();
  void apply(Deck& deck);

  Deck deck_[2];
  int incoming_ = 0;
};

}  // namespace rr
