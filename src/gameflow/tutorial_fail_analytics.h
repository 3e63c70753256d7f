#pragma once
// Sits on the tutorial's failure object: each time it is switched on, "Tutorial Fail" is logged.
#include "core/component.h"

namespace rr {

class TutorialFailAnalytics : public Component {
 protected:
  void onEnabled() override;
};

}  // namespace rr
