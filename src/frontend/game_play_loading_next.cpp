/*
 * Makes the full bar load the scene that is already active.
 */
#include "frontend/game_play_loading_next.h"

#include "core/engine.h"

namespace rr {

void GamePlayLoadingNext::loadTarget() { reloadActiveScene(); }

RR_REFLECT(GamePlayLoadingNext) { reflectGamePlayLoadingBar(t); }

}  // namespace rr
