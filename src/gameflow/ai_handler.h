#pragma once
// AIHandler: an enemy's sight. Switched off while a hand holds the enemy; the sight step
// and the destruction check come with the enemies.
#include "core/component.h"
#include "core/handle.h"
#include "core/object.h"

namespace rr {

class AIHandler : public Component {
 public:
  Ref<Object> player;
  float sphercastRadius = 0;  // sight radius
  float seeDistance = 0;
  bool isDrawGizmos = false;
  bool isSoundPlay = false;  // the chase cry has been played
};

}  // namespace rr
