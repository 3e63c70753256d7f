#pragma once
// CraneButton: a button the player works with a hand while holding a fire input; it sends
// the crane's container one way ("MoveCrane") or, as the reverse button, back ("MoveCrane2").
#include "animation/animator.h"
#include "audio/audio_source.h"
#include "core/component.h"
#include "core/handle.h"

namespace rr {

class CraneButton : public Component {
 public:
  Ref<Animator> blueContainer;
  bool isReverseButton = false;
  Ref<AudioSource> audioSource;

  void onTriggerEnter(Collider& other) override;
};

}  // namespace rr
