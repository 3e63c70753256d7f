#pragma once
// BalanceController: on a body part. Any hit of that part tells a limp player to get up.
#include "core/component.h"

namespace rr {

class PlayerController;

class BalanceController : public Component {
 public:
  Ref<PlayerController> controller;

  void onContactEnter(const Contact& contact) override;
};

}  // namespace rr
