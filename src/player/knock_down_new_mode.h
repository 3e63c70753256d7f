#pragma once
// Knock-down sensor of the mode-2 body, on a body part with a rigid body: a hit while that
// part moves faster than 20 units/s makes the player limp at once.
#include "core/component.h"
#include "core/handle.h"

namespace rr {

class PlayerControllerNewMode;

class KnockDownNewMode : public Component {
 public:
  Ref<PlayerControllerNewMode> Player_Controller;

  void onContactEnter(const Contact& contact) override;
};

}  // namespace rr
