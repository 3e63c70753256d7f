#pragma once
// Get-up trigger of the mode-2 body, on a body part: any hit tells a limp player to get
// up. The rule comes with the mode-2 player work.
#include "core/component.h"
#include "core/handle.h"

namespace rr {

class PlayerControllerNewMode;

class BalanceControllerNewMode : public Component {
 public:
  Ref<PlayerControllerNewMode> controller;
};

}  // namespace rr
