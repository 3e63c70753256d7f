#pragma once
// The app-tracking prompt of the other mobile platform. This build has no such prompt, so
// the operation scenes bind to it does nothing.
#include "core/component.h"

namespace rr {

class ATTConsent : public Component {
 public:
  void ShowIOSNativeConsent();
};

}  // namespace rr
