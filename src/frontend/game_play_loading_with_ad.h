#pragma once
// The 5-second bar towards the scene named by `SceneName`.
#include "frontend/game_play_loading_bar.h"

namespace rr {

class GamePlayLoadingWithAd : public GamePlayLoadingBar {
 protected:
  void loadTarget() override;
};

}  // namespace rr
