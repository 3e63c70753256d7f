/*
 * Touching an object tagged "Player" fails the level through GameControllerMode2 and then switches
 * both objects off; without that controller only the switching off happens.
 */
#include "gameflow/colide_with_mountain.h"

#include "core/object.h"
#include "gameflow/game_controller_mode2.h"
#include "physics/contact.h"
#include "scene/reflection.h"

namespace rr {

void ColideWithMountain::onContactEnter(const Contact& contact) {
  Object* other = contact.otherObject;
  if (!other || !other->compareTag("Player")) return;
  if (GameControllerMode2* game = GameControllerMode2::instance.get()) game->GameFail();
  object().setActive(false);
  other->setActive(false);
}

RR_REFLECT(ColideWithMountain) {}

}  // namespace rr
