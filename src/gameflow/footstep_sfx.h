#pragma once
// A footstep when a foot plants: its first touch of something that is not its own body,
// met fast enough, and not too soon after the last. The clips take turns, and the
// loudness follows how hard the foot came down.
#include <vector>

#include "audio/audio_clip.h"
#include "audio/audio_source.h"
#include "core/component.h"
#include "scene/asset_ref.h"

namespace rr {

class FootstepSFX : public Component {
 public:
  Ref<AudioSource> audioSource;
  std::vector<AssetRef<AudioClip>> clips;
  float minSpeed = 0.4f;     // m/s of closing speed below which a touch is no step
  float fullSpeed = 3.0f;    // m/s at which a step sounds at full volume
  float minVolume = 0.25f;   // of the softest step
  float minInterval = 0.2f;  // s of game time between two steps of this foot
  int steps = 0;             // heard so far

  void onContactEnter(const Contact& contact) override;

 private:
  double lastStep_ = -1e9;
};

}  // namespace rr
