/*
 * Passes each contact of its body part on to PlayerGetUp, and does nothing while no player is set.
 */
#include "player/balance_controller.h"

#include "player/player_controller.h"
#include "scene/reflection.h"

namespace rr {

void BalanceController::onContactEnter(const Contact&) {
  if (PlayerController* player = controller.get()) player->PlayerGetUp();
}

RR_REFLECT(BalanceController) { t.field("controller", &BalanceController::controller); }

}  // namespace rr
