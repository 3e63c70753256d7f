/*
 * Turns contacts of a foot into one-shot sounds: onContactEnter filters out the unwanted ones,
 * picks clip and volume, and updates lastStep_ and steps for the next contact.
 */
#include "gameflow/footstep_sfx.h"

#include <algorithm>

#include "core/log.h"
#include "core/object.h"
#include "core/time.h"
#include "physics/collider.h"
#include "physics/contact.h"
#include "scene/reflection.h"

namespace rr {

void FootstepSFX::onContactEnter(const Contact& contact) {
  Object* other = contact.otherObject;
  if (!other && contact.collider) other = &contact.collider->object();
  // The body's own limbs touching each other are no step.
  if (!other || other->root() == object().root()) return;
  const float speed = contact.relativeSpeed();
  // A rejected touch leaves lastStep_ alone, so it does not delay the next step. The start value
  // of -1e9 lets the first one through.
  if (speed < minSpeed || Time::time() - lastStep_ < minInterval) return;
  AudioSource* source = audioSource.get();
  if (!source || clips.empty()) {
    Log::error("FootstepSFX " + object().path() + ": " + (source ? "clips is empty" : "audioSource is not set"));
    return;
  }
  lastStep_ = Time::time();
  // Taking turns rather than drawing keeps the game's random numbers for the game.
  const AssetRef<AudioClip>& clip = clips[static_cast<size_t>(steps) % clips.size()];
  ++steps;
  // With the default fields 1.5 m/s gives 0.5, 0.5 m/s gives 0.17 and is raised to 0.25, and 6 m/s
  // is cut to 1. std::clamp requires minVolume to be at most 1.
  const float loudness = fullSpeed > 0 ? std::clamp(speed / fullSpeed, minVolume, 1.0f) : 1.0f;
  source->playOneShot(clip, loudness);
}

RR_REFLECT(FootstepSFX) {
  using C = FootstepSFX;
  t.field("audioSource", &C::audioSource);
  t.field("clips", &C::clips);
  t.field("minSpeed", &C::minSpeed);
  t.field("fullSpeed", &C::fullSpeed);
  t.field("minVolume", &C::minVolume);
  t.field("minInterval", &C::minInterval);
  t.field("steps", &C::steps);
}

}  // namespace rr
