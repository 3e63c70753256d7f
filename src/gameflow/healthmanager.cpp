/*
 * Turns the start and end of a contact with the player into one flag on the enemy held by the
 * scene registry; both callbacks go through tell and differ only in the value they pass.
 */
#include "gameflow/healthmanager.h"

#include "core/log.h"
#include "gameflow/game_controller.h"
#include "physics/contact.h"
#include "scene/reflection.h"

namespace rr {

void healthmanager::onFirstFrame() {
  if (GameController* registry = GameController::instance.get())
    registry->ref_healthmanager = this;
  else
    Log::error("healthmanager " + object().path() + ": no GameController in the scene to register with");
}

void healthmanager::tell(const Contact& contact, bool touching) {
  if (isTutorial || !contact.otherObject || !contact.otherObject->compareTag("Player")) return;
  GameController* registry = GameController::instance.get();
  // Looked up at each contact, so an enemy registered later is still found; without one the touch
  // is dropped silently.
  if (AIController* enemy = registry ? registry->ref_AIController.get() : nullptr) enemy->isAttackTrigger = touching;
}

void healthmanager::onContactEnter(const Contact& contact) { tell(contact, true); }
void healthmanager::onContactLeave(const Contact& contact) { tell(contact, false); }

}  // namespace rr

using rr::healthmanager;

RR_REFLECT(healthmanager) { t.field("isTutorial", &healthmanager::isTutorial); }
