#pragma once
// AIHandler: an enemy's sight and its weak spot. Every frame it looks round for the
// player's body within `sphercastRadius`: seen, a patrolling enemy stops its patrol and,
// unless the player is in the tutorial, cries out once and starts the chase (enables its
// AIController). A "DestructableObj" thrown into the enemy's trigger volume kills it.
// Switched off while a hand holds the enemy.
#include <cstdint>

#include "core/component.h"
#include "core/handle.h"
#include "core/object.h"
#include "gameflow/ai_controller.h"
#include "tween/path_follower.h"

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

 private:
  // The enemy's own patrol and chase, looked for again only after components came or one
  // of them went: sight is checked every frame.
  void findParts();
  Ref<PathFollower> patrol_;
  Ref<AIController> chase_;
  bool hadPatrol_ = false, hadChase_ = false;
  uint64_t partsSeen_ = ~uint64_t(0);
};

}  // namespace rr
