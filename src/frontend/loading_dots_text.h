#pragma once
// "Loading" dots: no dot, one, two, three, and round again, one step every
// `animationSpeed` seconds.
#include "core/component.h"
#include "core/handle.h"
#include "ui/text.h"

namespace rr {

class LoadingDotsText : public Component {
 public:
  Ref<Text> loadingText;
  int dotCount = 0;
  float animationSpeed = 0.5f;

  Routine AnimateDots();

 protected:
  // Both start the routine, so on its first showing two run side by side and the dots
  // step twice per period; after a disable and enable only the enabled one runs.
  void onEnabled() override;
  void onFirstFrame() override;

 private:
  bool textReported_ = false;
};

}  // namespace rr
