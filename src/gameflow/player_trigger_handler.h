#pragma once
// PlayerTriggerHandler: when the player leaves its area, the two enemies waiting there
// give way to their replacements, unless they have left the area themselves first.
#include "core/component.h"
#include "core/handle.h"
#include "core/object.h"

namespace rr {

class PlayerTriggerHandler : public Component {
 public:
  Ref<Object> enemy1;
  Ref<Object> enemy2;
  Ref<Object> newEnemy1;
  Ref<Object> newEnemy2;

  void onTriggerLeave(Collider& other) override;
};

}  // namespace rr
