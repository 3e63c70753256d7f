/*
 * Plays one clip as a one-shot, with a loudness scaled by the speed passed in.
 */
#include "gameflow/whoosh_sfx.h"

#include <algorithm>
#include <cmath>

#include "core/log.h"
#include "core/object.h"
#include "scene/reflection.h"

namespace rr {

void WhooshSFX::Whoosh(float speed) {
  AudioSource* source = audioSource.get();
  if (!source || clip.empty()) {
    Log::error("WhooshSFX " + object().path() + ": " + (source ? "clip is not set" : "audioSource is not set"));
    return;
  }
  // With the default fields, speed 4 gives 0.5, speed 1 is raised to 0.3 and speed 20 is cut to 1.
  // A non-finite speed, or a fullSpeed of zero or less, plays at full volume.
  const float loudness = fullSpeed > 0 && std::isfinite(speed) ? std::clamp(speed / fullSpeed, minVolume, 1.0f) : 1.0f;
  source->playOneShot(clip, loudness);
}

RR_REFLECT(WhooshSFX) {
  t.field("audioSource", &WhooshSFX::audioSource);
  t.field("clip", &WhooshSFX::clip);
  t.field("fullSpeed", &WhooshSFX::fullSpeed);
  t.field("minVolume", &WhooshSFX::minVolume);
  t.operation("Whoosh", &WhooshSFX::Whoosh);
}

}  // namespace rr
