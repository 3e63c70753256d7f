#pragma once
// Shows the medium-rectangle banner while its object is enabled. While one is live the
// manager's banner show and hide take the rectangle along.
#include "core/component.h"

namespace rr {

class RectBanner : public Component {
 public:
  // The widget enabled last; any disabling clears it, even with another still enabled.
  static inline Registration<RectBanner> Instance;

  void ShowRectBanner();
  void HideRectBanner();

 protected:
  void onEnabled() override;
  void onDisabled() override;
};

}  // namespace rr
