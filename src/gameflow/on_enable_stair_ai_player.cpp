/*
 * Registers a marker component that has no fields, operations or behaviour.
 */
#include "gameflow/on_enable_stair_ai_player.h"

#include "scene/reflection.h"

using rr::ONEnableStairAiPlayer;

RR_REFLECT(ONEnableStairAiPlayer) {}
