/*
 * Registers the marker type with reflection, without fields or operations.
 */
#include "gameflow/on_enable_game_over.h"

#include "scene/reflection.h"

namespace rr {

RR_REFLECT(OnEnableGameOver) {}

}  // namespace rr
