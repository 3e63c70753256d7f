#pragma once
// The rush of air of a throw, on the hand that throws: the faster the thrown body leaves,
// the louder it is.
#include "audio/audio_clip.h"
#include "audio/audio_source.h"
#include "core/component.h"
#include "scene/asset_ref.h"

namespace rr {

class WhooshSFX : public Component {
 public:
  Ref<AudioSource> audioSource;
  AssetRef<AudioClip> clip;
  float fullSpeed = 8.0f;   // m/s of the thrown body at which the whoosh is at full volume
  float minVolume = 0.3f;   // of the gentlest throw

  // `speed`: how fast the thrown body leaves, in m/s.
  void Whoosh(float speed);
};

}  // namespace rr
