/*
 * Gives the zone's AudioSource a randomly drawn falling clip on entry and takes it away on exit.
 */
#include "gameflow/falling_sound_trigger.h"

#include "audio/audio_source.h"
#include "core/log.h"
#include "core/object.h"
#include "core/random.h"
#include "physics/collider.h"
#include "scene/reflection.h"

namespace rr {

namespace {
// The tag is read from the collider's own object, not from a parent, so an untagged limb is
// ignored.
bool falls(const Collider& other) {
  return other.object().compareTag("CanBeGrabbed") || other.object().compareTag("Player");
}
}  // namespace

void FallingSoundTrigger::onTriggerEnter(Collider& other) {
  if (!falls(other)) return;
  AudioSource* source = getComponent<AudioSource>();
  if (!source || fallingClips.empty()) {
    Log::error("FallingSoundTrigger " + object().path() + ": needs an AudioSource and fallingClips");
    return;
  }
  // The clip is set before the source is enabled, because enabling is what starts playback.
  source->clip = fallingClips[Random::shared().range(0, static_cast<int>(fallingClips.size()))];
  source->setEnabled(true);
}

void FallingSoundTrigger::onTriggerLeave(Collider& other) {
  if (!falls(other)) return;
  if (AudioSource* source = getComponent<AudioSource>()) {
    source->clip = AssetRef<AudioClip>();
    // Disabling also readies the source for the next entry, where enabling starts it again.
    source->setEnabled(false);
  }
}

RR_REFLECT(FallingSoundTrigger) { t.field("fallingClips", &FallingSoundTrigger::fallingClips); }

}  // namespace rr
