#pragma once
// KnockDown: a sensor on a body part. A hit while that part moves faster than 20 units/s
// makes the player limp at once.
#include "core/component.h"

namespace rr {

class PlayerController;

class KnockDown : public Component {
 public:
  static constexpr float kKnockDownSpeed = 20;

  Ref<PlayerController> Player_Controller;

  void onContactEnter(const Contact& contact) override;
};

}  // namespace rr
