#pragma once
// TriggerDetection: a grabbable that enters it while an arm of the mode-1 player is on is
// no longer held as such (the hand's joint stays) and stops on its patrol path.
#include "core/component.h"

namespace rr {

class TriggerDetection : public Component {
 public:
  void onTriggerEnter(Collider& other) override;
};

}  // namespace rr
