/*
 * Makes the full bar start the active scene over, by its index.
 */
#include "frontend/game_play_loading_with_ad_restart.h"

#include "core/engine.h"

namespace rr {

void GamePlayLoadingwithAdRestart::loadTarget() { reloadActiveScene(); }

RR_REFLECT(GamePlayLoadingwithAdRestart) { reflectGamePlayLoadingBar(t); }

}  // namespace rr
