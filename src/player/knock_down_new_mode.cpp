#include "player/knock_down_new_mode.h"

#include "player/player_controller_new_mode.h"
#include "scene/reflection.h"

using rr::KnockDownNewMode;

RR_REFLECT(KnockDownNewMode) { t.field("Player_Controller", &KnockDownNewMode::Player_Controller); }
