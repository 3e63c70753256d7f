#pragma once
// TrigerringPlayerWithObjects: on the mode-2 player's body. Passing a checkpoint moves the
// respawn point there; reaching the end marker walks the body to the level's end point
// over 3 s, after which the win star's collider is switched on.
#include "core/component.h"

namespace rr {

class TrigerringPlayerWithObjects : public Component {
 public:
  void onTriggerEnter(Collider& other) override;
  // Switches on the win star's collider (also for scene bindings).
  void StarColliderOn();

  static constexpr float kEndWalkSeconds = 3;
};

}  // namespace rr
