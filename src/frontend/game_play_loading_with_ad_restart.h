#pragma once
// The 5-second bar after Restart: reloads the active scene by its build position.
#include "frontend/game_play_loading_bar.h"

namespace rr {

class GamePlayLoadingwithAdRestart : public GamePlayLoadingBar {
 protected:
  void loadTarget() override;
};

}  // namespace rr
