#pragma once
// DunkTrigger: a ball dropped into it slides its door open.
#include "animation/animator.h"
#include "audio/audio_source.h"
#include "core/component.h"
#include "core/handle.h"

namespace rr {

class DunkTrigger : public Component {
 public:
  Ref<Animator> slideDoor;
  Ref<AudioSource> audioSource;

  void onTriggerEnter(Collider& other) override;
};

}  // namespace rr
