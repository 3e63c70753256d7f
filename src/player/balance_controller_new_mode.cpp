#include "player/balance_controller_new_mode.h"

#include "player/player_controller_new_mode.h"
#include "scene/reflection.h"

using rr::BalanceControllerNewMode;

RR_REFLECT(BalanceControllerNewMode) { t.field("controller", &BalanceControllerNewMode::controller); }
