#pragma once
// Sits on the fail panel: each time the panel is switched on, the fail jingle plays from the start.
#include "core/component.h"

namespace rr {

class SoundPlayFail : public Component {
 protected:
  void onEnabled() override;
};

}  // namespace rr
