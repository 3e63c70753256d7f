#pragma once
// playerdetector: a trigger volume that wakes an enemy when the player's body comes in
// (its chase on, its patrol path gone, its axe's collider on) and calms it when the body
// goes out again (chase off, "playerdetected" false).
#include "core/component.h"
#include "core/handle.h"
#include "core/object.h"

namespace rr {

class playerdetector : public Component {
 public:
  Ref<Object> enemy;
  Ref<Object> AXE;  // carries a box collider

  void onTriggerEnter(Collider& other) override;
  void onTriggerLeave(Collider& other) override;
};

}  // namespace rr
