#pragma once
// Sits on the win panel: each time the panel is switched on, the win jingle plays from the start.
#include "core/component.h"

namespace rr {

class SoundsPlayWin : public Component {
 protected:
  void onEnabled() override;
};

}  // namespace rr
