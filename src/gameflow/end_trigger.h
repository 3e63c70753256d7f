#pragma once
// EndTrigger: remembers, for the rest of the scene, that the player has reached the end.
#include "core/component.h"

namespace rr {

class EndTrigger : public Component {
 public:
  bool reachedTheEnd = false;

  void onTriggerEnter(Collider& other) override;
};

}  // namespace rr
