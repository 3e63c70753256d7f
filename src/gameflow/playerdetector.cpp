/*
 * Switches an enemy's chase on and off with the player's presence in the trigger. The exit is no
 * mirror of the entry: the destroyed path follower and the axe's collider stay as the entry left
 * them.
 */
#include "gameflow/playerdetector.h"

#include "animation/animator.h"
#include "core/log.h"
#include "gameflow/ai_controller.h"
#include "physics/box_collider.h"
#include "scene/reflection.h"
#include "tween/path_follower.h"

namespace rr {

void playerdetector::onTriggerEnter(Collider& other) {
  if (!other.object().compareTag("Player")) return;
  Object* e = enemy.get();
  if (!e) {
    Log::error("playerdetector " + object().path() + ": enemy is not set");
    return;
  }
  if (auto* chase = e->getComponent<AIController>()) chase->setEnabled(true);
  // The follower is destroyed, not disabled, so a later entry finds none and skips this.
  if (auto* patrol = e->getComponent<PathFollower>()) Object::destroy(patrol);
  if (auto* axe = AXE ? AXE->getComponent<BoxCollider>() : nullptr) axe->setEnabled(true);
}

void playerdetector::onTriggerLeave(Collider& other) {
  if (!other.object().compareTag("Player")) return;
  Object* e = enemy.get();
  if (!e) return;
  auto* chase = e->getComponent<AIController>();
  if (chase) chase->setEnabled(false);
  // The enemy's own Animator is looked up only when it has no AIController; otherwise the
  // controller's reference decides.
  if (Animator* anim = chase ? chase->enemyanimator.get() : e->getComponent<Animator>())
    anim->setBool("playerdetected", false);
}

}  // namespace rr

using rr::playerdetector;

RR_REFLECT(playerdetector) {
  t.field("enemy", &playerdetector::enemy);
  t.field("AXE", &playerdetector::AXE);
}
