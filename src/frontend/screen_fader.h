#pragma once
// Fades a full-screen picture out: each frame its alpha moves the fraction `fadeSpeed`
// of the way to 0 (per frame, not per second), keeping its colour.
#include "core/component.h"
#include "core/handle.h"
#include "ui/image.h"

namespace rr {

class ScreenFader : public Component {
 public:
  Ref<Image> fader;
  float fadeSpeed = 0.05f;

 protected:
  void onFrame() override;
};

}  // namespace rr
