#pragma once
// OpenDoor: a door that opens while each of its three plates holds its own block and
// closes again (its opening played backwards) as soon as one of them is taken away.
#include "animation/animator.h"
#include "audio/audio_source.h"
#include "core/component.h"
#include "core/handle.h"
#include "gameflow/block_trigger.h"

namespace rr {

class OpenDoor : public Component {
 public:
  Ref<BlockTrigger> trigger1;
  Ref<BlockTrigger> trigger2;
  Ref<BlockTrigger> trigger3;
  Ref<Animator> door;
  Ref<AudioSource> audioSource;
  bool opened = false;

 protected:
  void onFrame() override;

 private:
  void swing(float speed);
  bool reported_ = false;
};

}  // namespace rr
