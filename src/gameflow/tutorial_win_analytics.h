#pragma once
// Sits on the tutorial's success object: each time it is switched on, "Tutorial Win" is logged.
#include "core/component.h"

namespace rr {

class TutorialWinAnalytics : public Component {
 protected:
  void onEnabled() override;
};

}  // namespace rr
