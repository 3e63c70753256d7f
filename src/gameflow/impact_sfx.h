#pragma once
// A random impact sound when its object hits the level geometry (layer "World"). While
// the last impact is still sounding, further hits stay silent, so a body rolling along
// the floor does not machine-gun. The harder the hit, the louder the sound.
#include <vector>

#include "audio/audio_clip.h"
#include "audio/audio_source.h"
#include "core/component.h"
#include "scene/asset_ref.h"

namespace rr {

class ImpactSFX : public Component {
 public:
  Ref<AudioSource> audioSource;
  std::vector<AssetRef<AudioClip>> clips;
  AssetRef<AudioClip> chosenClip;  // the last one chosen
  float fullVolumeSpeed = 6.0f;    // m/s of closing speed at which a hit sounds at full volume
  float quietestVolume = 0.15f;    // of the softest hit

  void onContactEnter(const Contact& contact) override;
};

}  // namespace rr
