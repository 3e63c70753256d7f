#pragma once
// FallingSoundTrigger: a falling player or prop that enters it sounds one of the falling
// clips on the zone's own audio source (set to play when enabled); leaving silences it.
#include <vector>

#include "audio/audio_clip.h"
#include "core/component.h"
#include "scene/asset_ref.h"

namespace rr {

class FallingSoundTrigger : public Component {
 public:
  std::vector<AssetRef<AudioClip>> fallingClips;

  void onTriggerEnter(Collider& other) override;
  void onTriggerLeave(Collider& other) override;
};

}  // namespace rr
