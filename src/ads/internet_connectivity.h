#pragma once
// The no-internet panel. The manager switches it on; it switches itself off in the first
// frame in which it has no reason to be shown (the check is off, or the device is online).
#include "core/component.h"

namespace rr {

class InternetConnectivity : public Component {
 protected:
  void onFrame() override;
};

}  // namespace rr
