/*
 * Makes the full bar load the scene whose name is in SceneName.
 */
#include "frontend/game_play_loading_with_ad.h"

#include "core/engine.h"

namespace rr {

void GamePlayLoadingWithAd::loadTarget() { engine().scenes().loadScene(SceneName); }

RR_REFLECT(GamePlayLoadingWithAd) { reflectGamePlayLoadingBar(t); }

}  // namespace rr
