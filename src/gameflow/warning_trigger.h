#pragma once
// WarningTrigger: the first time the mode-2 player enters it, the game stops and the
// warning panel asks for an OK (GameControllerMode2::WarningOKbtn).
#include "core/component.h"

namespace rr {

class WarningTrigger : public Component {
 public:
  void onTriggerEnter(Collider& other) override;
};

}  // namespace rr
