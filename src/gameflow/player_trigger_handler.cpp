/*
 * Swaps two enemies for their replacements when the player goes out, and marks a grabbable that
 * goes out as dead. The two cases meet in `isDie`, which keeps a marked enemy from being swapped
 * afterwards.
 */
#include "gameflow/player_trigger_handler.h"

#include "gameflow/ai_controller.h"
#include "physics/collider.h"
#include "scene/reflection.h"

namespace rr {

void PlayerTriggerHandler::onTriggerLeave(Collider& other) {
  Object& leaving = other.object();
  if (leaving.compareTag("Player")) {
    for (auto [enemy, replacement] : {std::pair{&enemy1, &newEnemy1}, std::pair{&enemy2, &newEnemy2}}) {
      Object* e = enemy->get();
      // An enemy already swapped is inactive, so a second exit of the player does not bring its
      // replacement back on.
      if (!e || !e->activeInHierarchy()) continue;
      const AIController* ai = e->getComponent<AIController>();
      if (ai && ai->isDie) continue;
      e->setActive(false);
      if (Object* r = replacement->get()) r->setActive(true);
    }
  }
  if (leaving.compareTag("CanBeGrabbed"))
    if (AIController* ai = leaving.getComponent<AIController>()) ai->isDie = true;
}

RR_REFLECT(PlayerTriggerHandler) {
  t.field("enemy1", &PlayerTriggerHandler::enemy1);
  t.field("enemy2", &PlayerTriggerHandler::enemy2);
  t.field("newEnemy1", &PlayerTriggerHandler::newEnemy1);
  t.field("newEnemy2", &PlayerTriggerHandler::newEnemy2);
}

}  // namespace rr
