/*
 * Narrows contacts down to hits on level geometry, then plays a random clip at a volume derived
 * from the impact speed.
 */
#include "gameflow/impact_sfx.h"

#include <algorithm>

#include "core/log.h"
#include "core/object.h"
#include "core/random.h"
#include "physics/collider.h"
#include "physics/contact.h"
#include "scene/layers.h"
#include "scene/reflection.h"

namespace rr {

void ImpactSFX::onContactEnter(const Contact& contact) {
  AudioSource* source = audioSource.get();
  if (!source) {
    Log::error("ImpactSFX " + object().path() + ": audioSource is not set");
    return;
  }
  if (source->isPlaying()) return;
  Object* other = contact.otherObject;
  // When the contact names no other object, the collider's object supplies the layer.
  if (!other && contact.collider) other = &contact.collider->object();
  if (!other || other->layer() != Layers::nameToLayer("World")) return;
  if (clips.empty()) {
    Log::error("ImpactSFX " + object().path() + ": clips is empty");
    return;
  }
  // The upper bound is exclusive, so the index stays inside the list.
  chosenClip = clips[Random::shared().range(0, static_cast<int>(clips.size()))];
  source->clip = chosenClip;
  const float speed = contact.relativeSpeed();
  // With the defaults, 3 m/s gives 3 / 6 = 0.5, while 0.6 m/s gives 0.1 and is raised to 0.15. A
  // fullVolumeSpeed of 0 or less skips the division.
  source->play(fullVolumeSpeed > 0 ? std::clamp(speed / fullVolumeSpeed, quietestVolume, 1.0f) : 1.0f);
}

RR_REFLECT(ImpactSFX) {
  t.field("audioSource", &ImpactSFX::audioSource);
  t.field("clips", &ImpactSFX::clips);
  t.field("chosenClip", &ImpactSFX::chosenClip);
  t.field("fullVolumeSpeed", &ImpactSFX::fullVolumeSpeed);
  t.field("quietestVolume", &ImpactSFX::quietestVolume);
}

}  // namespace rr
