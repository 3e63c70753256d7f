#pragma once
// Knock-down sensor of the mode-2 body, on a body part with a rigid body. Its hit rule
// (faster than 20 units/s knocks the player down) comes with the mode-2 player work.
#include "core/component.h"
#include "core/handle.h"

namespace rr {

class PlayerControllerNewMode;

class KnockDownNewMode : public Component {
 public:
  Ref<PlayerControllerNewMode> Player_Controller;
};

}  // namespace rr
