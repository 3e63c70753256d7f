/*
 * Forwards each contact of a mode-2 body part to PlayerGetUp, whatever was hit, and ignores
 * contacts while controller is empty.
 */
#include "player/balance_controller_new_mode.h"

#include "player/player_controller_new_mode.h"
#include "scene/reflection.h"

namespace rr {

void BalanceControllerNewMode::onContactEnter(const Contact&) {
  if (PlayerControllerNewMode* player = controller.get()) player->PlayerGetUp();
}

}  // namespace rr

using rr::BalanceControllerNewMode;

RR_REFLECT(BalanceControllerNewMode) { t.field("controller", &BalanceControllerNewMode::controller); }
