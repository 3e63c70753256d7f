/*
 * Plays one track at a time through two decks that swap roles on each change: deck_[incoming_]
 * holds the current track and the other one fades out. Play only chooses tracks and directions;
 * onFrame moves the levels, and apply turns them into source volumes. A deck's path is what later
 * calls compare with, so it is cleared when the deck stops.
 */
#include "frontend/game_music.h"

#include <algorithm>
#include <cmath>

#include "core/engine.h"
#include "core/log.h"
#include "core/object.h"
#include "core/time.h"
#include "scene/reflection.h"

namespace rr {

void GameMusic::onCreated() {
  if (!instance.claimIfFree(this)) {
    // The track is handed over before the whole object is destroyed, so this component cannot
    // share its object with anything that must stay.
    instance->Play(track);
    Object::destroy(&object());
    return;
  }
  object().markPersistent();
  for (Deck& deck : deck_) {
    auto* source = object().addComponent<AudioSource>();
    source->output = audioMixer;
    source->outputGroup = outputGroup;
    source->loop = true;
    source->volume = 0;
    deck.source = source;
  }
  if (!audioMixer) Log::warning("GameMusic " + object().path() + ": audioMixer is not set; the music setting cannot reach it");
  Play(track);
}

void GameMusic::Play(const AssetRef<AudioClip>& clip) {
  // Also covers a Stop when nothing is current, as both paths are then empty.
  if (deck_[incoming_].path == clip.path()) return;
  Deck& out = deck_[1 - incoming_];
  if (!clip.empty() && out.path == clip.path()) {
    // Back to the track that is still fading out: it turns round where it is.
    out.rising = true;
    // With the old track at 0.3 and the new one at 0.7, the old climbs from 0.3 while the new
    // falls from 0.7, with no restart.
    deck_[incoming_].rising = false;
    incoming_ = 1 - incoming_;
    nowPlaying = clip.path();
    return;
  }
  // What still fades out of an earlier change gives way; the current track fades out.
  if (AudioSource* s = out.source.get()) s->stop();
  out.path.clear();
  out.level = 0;
  out.rising = false;
  deck_[incoming_].rising = false;
  // The roles swap even for an empty clip: the current track fades out opposite a silent deck.
  incoming_ = 1 - incoming_;
  nowPlaying.clear();
  AudioSource* source = out.source.get();
  if (clip.empty() || !source) return;
  source->clip = clip;
  if (!clip.get()) {
    Log::error("GameMusic: the track " + clip.path() + " cannot be played");
    return;
  }
  out.path = clip.path();
  out.rising = true;
  nowPlaying = clip.path();
  // Sets the volume for level 0 before playback starts, so no sound slips out at an older volume.
  apply(out);
  source->play();
  // A track started while the app is out of focus or paused is held at once.
  holdStill();
}

void GameMusic::Play(const std::string& clipPath) { Play(AssetRef<AudioClip>(clipPath)); }

void GameMusic::Stop() { Play(AssetRef<AudioClip>()); }

// Halfway, both levels are 0.5 and each sine is about 0.707; the squares add up to 1.
void GameMusic::apply(Deck& deck) {
  // Equal power: the two tracks of a cross-fade add up to an even loudness.
  if (AudioSource* s = deck.source.get())
    s->volume = std::clamp(volume, 0.0f, 1.0f) * std::sin(deck.level * 1.5707963f);
}

void GameMusic::holdStill() {
  const bool still = !engine().application().focused() || engine().application().paused();
  for (Deck& deck : deck_)
    if (AudioSource* s = deck.source.get(); s && s->isPlaying()) still ? s->pause() : s->unPause();
}

void GameMusic::onFrame() {
  if (instance.get() != this) return;
  if (!engine().application().focused() || engine().application().paused()) return;
  // A frame of 0.015 s in a 1.5 s fade moves the level by 0.01; a fade time of zero or less
  // completes in one frame.
  const float step = fadeSeconds > 0 ? Time::realDeltaTime() / fadeSeconds : 1.0f;
  for (Deck& deck : deck_) {
    if (deck.rising) {
      deck.level = std::min(1.0f, deck.level + step);
    } else if (deck.level > 0) {
      deck.level = std::max(0.0f, deck.level - step);
      // The exact comparison works because max returns 0 itself once the step overshoots.
      if (deck.level == 0) {
        if (AudioSource* s = deck.source.get()) s->stop();
        deck.path.clear();
      }
    }
    apply(deck);
  }
}

void GameMusic::onFocus(bool) { holdStill(); }

void GameMusic::onPause(bool) { holdStill(); }

RR_REFLECT(GameMusic) {
  using C = GameMusic;
  t.staticField("instance", &C::instance);
  t.field("track", &C::track);
  t.field("audioMixer", &C::audioMixer);
  t.field("outputGroup", &C::outputGroup);
  t.field("volume", &C::volume);
  t.field("fadeSeconds", &C::fadeSeconds);
  t.field("nowPlaying", &C::nowPlaying);
  // Play is overloaded, so the cast picks the version that takes a path.
  t.operation("Play", static_cast<void (C::*)(const std::string&)>(&C::Play));
  t.operation("Stop", &C::Stop);
}

}  // namespace rr
