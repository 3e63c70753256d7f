#pragma once
// Get-up trigger of the mode-2 body, on a body part: any hit tells a limp player to get up.
#include "core/component.h"
#include "core/handle.h"

namespace rr {

class PlayerControllerNewMode;

class BalanceControllerNewMode : public Component {
 public:
  Ref<PlayerControllerNewMode> controller;

  void onContactEnter(const Contact& contact) override;
};

}  // namespace rr
