/*
 * Turns the component's fields into requests to the current Audio, which holds the playback state
 * and knows each source by the reference passed to it. Both ways of playing resolve the mixer
 * group through route() and hand over a shared pointer to the clip. Disabling and destroying both
 * end in stop(), so Audio is told before the source goes away.
 */
#include "audio/audio_source.h"

#include "core/log.h"
#include "core/object.h"
#include "scene/reflection.h"

namespace rr {

Audio::Route AudioSource::route() const {
  Audio::Route r;
  r.volume = volume;
  r.mute = mute;
  r.loop = loop;
  // Without a mixer the route keeps its default mixer and group.
  if (output) {
    r.mixer = output.get();
    if (r.mixer) {
      // An empty group name means the master, which is index 0 in every mixer.
      int group = outputGroup.empty() ? 0 : r.mixer->findGroup(outputGroup);
      if (group < 0) {
        // The route is read again each frame, so the warning is given once per source; the flag is
        // mutable because route() is const. An unknown group still sounds, through the master.
        if (!warnedGroup_)
          Log::warning("AudioSource " + object().path() + ": mixer has no group \"" + outputGroup +
                       "\"; playing through its master");
        warnedGroup_ = true;
        group = 0;
      }
      r.group = group;
    }
  }
  return r;
}

void AudioSource::play() { play(1.0f); }

void AudioSource::play(float volumeScale) {
  std::shared_ptr<const AudioClip> c = clip.get();
  if (!c) {
    Log::warning("AudioSource " + object().path() + ": no clip to play");
    return;
  }
  Audio::current().play(*this, std::move(c), route(), volumeScale);
}

void AudioSource::playOneShot(const AssetRef<AudioClip>& oneShot, float volumeScale) {
  playOneShot(std::shared_ptr<const AudioClip>(oneShot.get()), volumeScale);
}

void AudioSource::playOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
  if (!oneShot) {
    Log::warning("AudioSource " + object().path() + ": no clip given to play once");
    return;
  }
  Audio::current().playOneShot(*this, std::move(oneShot), volumeScale, route());
}

void AudioSource::stop() { Audio::current().stop(*this); }

void AudioSource::pause() { Audio::current().setPaused(*this, true); }

void AudioSource::unPause() { Audio::current().setPaused(*this, false); }

bool AudioSource::isPaused() const { return Audio::current().isPaused(*this); }

bool AudioSource::isPlaying() const { return Audio::current().isPlaying(*this); }

double AudioSource::time() const { return Audio::current().time(*this); }

void AudioSource::onEnabled() {
  // The clip is tested here so that a source enabled without one stays quiet instead of logging
  // play()'s warning.
  if (playOnEnable && clip) play();
}

void AudioSource::onDisabled() { stop(); }

void AudioSource::onDestroyed() { stop(); }

RR_REFLECT(AudioSource) {
  t.field("clip", &AudioSource::clip);
  t.field("volume", &AudioSource::volume);
  t.field("loop", &AudioSource::loop);
  t.field("mute", &AudioSource::mute);
  t.field("playOnEnable", &AudioSource::playOnEnable);
  t.field("output", &AudioSource::output);
  t.field("outputGroup", &AudioSource::outputGroup);
  t.operation("play", static_cast<void (AudioSource::*)()>(&AudioSource::play));
  t.operation("stop", &AudioSource::stop);
  t.operation("pause", &AudioSource::pause);
  t.operation("unPause", &AudioSource::unPause);
}

}  // namespace rr
