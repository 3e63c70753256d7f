#pragma once
// The "ad in 3, 2, 1" notice: counts down in real time (it runs over a paused game),
// then asks for an interstitial and hides itself.
#include "core/component.h"
#include "core/handle.h"
#include "ui/text.h"

namespace rr {

class Ad_loading : public Component {
 public:
  Ref<Text> timer;

  Routine CountDown();

 protected:
  void onEnabled() override;
};

}  // namespace rr
