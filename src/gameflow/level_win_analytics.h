#pragma once
// Sits on the mode-1 win panel: each time the panel is switched on, the win is logged as
// "M_<mode + 1>_L_<CurrentLevel + 1>_Win". The win has already stored the next level, so
// the number is that of the level to come.
#include "core/component.h"

namespace rr {

class LevelWinAnalytics : public Component {
 protected:
  void onEnabled() override;
};

}  // namespace rr
