#include "gameflow/impact_sfx.h"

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
  if (!other && contact.collider) other = &contact.collider->object();
  if (!other || other->layer() != Layers::nameToLayer("World")) return;
  if (clips.empty()) {
    Log::error("ImpactSFX " + object().path() + ": clips is empty");
    return;
  }
  chosenClip = clips[Random::shared().range(0, static_cast<int>(clips.size()))];
  source->clip = chosenClip;
  source->play();
}

RR_REFLECT(ImpactSFX) {
  t.field("audioSource", &ImpactSFX::audioSource);
  t.field("clips", &ImpactSFX::clips);
  t.field("chosenClip", &ImpactSFX::chosenClip);
}

}  // namespace rr
