#pragma once
// The 5-second bar after a won level: reloads the active scene by its build position,
// which builds the level the flow has just stored.
#include "frontend/game_play_loading_bar.h"

namespace rr {

class GamePlayLoadingNext : public GamePlayLoadingBar {
 protected:
  void loadTarget() override;
};

}  // namespace rr
