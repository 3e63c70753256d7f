#pragma once
// AIHandler: an enemy's sight and its weak spot. Every frame it looks round for the
// player's body within `sphercastRadius`: seen, a patrolling enemy stops its patrol and,
// unless the player is in the tutorial, cries out once and starts the chase (enables its
// AIController). A "DestructableObj" thrown into the enemy's trigger volume kills it.
// Switched off while a hand holds the enemy.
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

  void onTriggerEnter(Collider& other) override;

 protected:
  void onFrame() override;
};

}  // namespace rr
