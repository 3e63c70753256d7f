/*
 * Turns a fast hit of one body part into a knock-down of the mode-2 player, with the speed limit
 * taken from the mode-1 sensor so that both stay equal.
 */
#include "player/knock_down_new_mode.h"

#include "physics/contact.h"
#include "physics/rigid_body.h"
#include "player/knock_down.h"
#include "player/player_controller_new_mode.h"
#include "scene/reflection.h"

namespace rr {

void KnockDownNewMode::onContactEnter(const Contact&) {
  // The part's own speed counts, as for the mode-1 sensor.
  RigidBody* body = getComponent<RigidBody>();
  // The limit itself does not count: 20 is ignored, 20.1 knocks down.
  if (!body || body->velocity().length() <= KnockDown::kKnockDownSpeed) return;
  if (PlayerControllerNewMode* player = Player_Controller.get()) player->KnockDown();
}

}  // namespace rr

using rr::KnockDownNewMode;

RR_REFLECT(KnockDownNewMode) { t.field("Player_Controller", &KnockDownNewMode::Player_Controller); }
