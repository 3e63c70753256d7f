/*
 * Turns nearness into a chase: a sphere test each frame stops the patrol and enables the
 * AIController on the same object, which from then on steers by itself. The trigger volume is a
 * separate path that empties the health bar and plays the death clip.
 */
#include "gameflow/ai_handler.h"

#include "animation/animator.h"
#include "gameflow/ai_controller.h"
#include "gameflow/game_controller.h"
#include "gameflow/sound_manager.h"
#include "physics/collider.h"
#include "physics/physics.h"
#include "scene/reflection.h"
#include "tween/path_follower.h"
#include "ui/slider.h"

namespace rr {

void AIHandler::onFrame() {
  // Any part of the player within reach is enough: what follows is the same for each.
  if (!Physics::checkSphereTagged(transform().position(), sphercastRadius, "Player")) return;
  findParts();
  if (PathFollower* patrol = patrol_.get()) patrol->Stop();
  GameController* registry = GameController::instance.get();
  PlayerController* seen = registry ? registry->ref_PlayerController.get() : nullptr;
  // The patrol has already been stopped here, so in the tutorial, or with no registered player,
  // the enemy stands still instead of chasing.
  if (!seen || seen->isTutorial) return;
  if (!isSoundPlay) {
    isSoundPlay = true;
    if (SoundManager* sounds = SoundManager::instance.get()) sounds->EnemyChaseSound();
  }
  // Nothing here disables the chase again, so a player who leaves the radius is still followed.
  if (AIController* chase = chase_.get()) chase->setEnabled(true);
}

void AIHandler::findParts() {
  const uint64_t now = engine().componentListChanges();
  // The handles are kept while the engine's change count stands still and neither has gone empty
  // since the last search. A destroyed patrol, for instance, leaves hadPatrol_ true beside an
  // empty handle, which forces a new search. The first call searches because partsSeen_ starts at
  // the largest value.
  if (now == partsSeen_ && hadPatrol_ == !patrol_.empty() && hadChase_ == !chase_.empty()) return;
  partsSeen_ = now;
  patrol_ = getComponent<PathFollower>();
  chase_ = getComponent<AIController>();
  hadPatrol_ = !patrol_.empty();
  hadChase_ = !chase_.empty();
}

void AIHandler::onTriggerEnter(Collider& other) {
  if (!other.object().compareTag("DestructableObj")) return;
  // Only the bar and the clip are handled here; counting the kill and removing the enemy are left
  // to AIController::Die.
  if (auto* enemy = getComponent<AIController>())
    if (Slider* health = enemy->healthBar.get()) health->setValue(0);
  if (auto* anim = getComponent<Animator>()) anim->play("dying");
}

}  // namespace rr

using rr::AIHandler;

RR_REFLECT(AIHandler) {
  t.field("player", &AIHandler::player);
  t.field("sphercastRadius", &AIHandler::sphercastRadius);
  t.field("seeDistance", &AIHandler::seeDistance);
  t.field("isDrawGizmos", &AIHandler::isDrawGizmos);
  t.field("isSoundPlay", &AIHandler::isSoundPlay);
}
