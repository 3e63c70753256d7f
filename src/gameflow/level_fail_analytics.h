#pragma once
// Sits on the mode-1 game-over panel: each time the panel is switched on, the failure is
// logged as "M_<mode + 1>_L_<CurrentLevel + 1>_Fail".
#include "core/component.h"

namespace rr {

class LevelFailAnalytics : public Component {
 protected:
  void onEnabled() override;
};

}  // namespace rr
