/*
 * Multiplies the picture's alpha by 1 - fadeSpeed each frame: at 0.05 it goes 1, 0.95, 0.9025 and
 * so on, so the fade slows as it nears 0.
 */
#include "frontend/screen_fader.h"

#include "core/log.h"
#include "core/object.h"
#include "scene/reflection.h"

namespace rr {

void ScreenFader::onFrame() {
  Image* image = fader.get();
  if (!image) {
    Log::error("ScreenFader " + object().path() + ": fader is not set");
    setEnabled(false);  // one report, not one per frame
    return;
  }
  float& alpha = image->color.a;
  if (alpha != 0) alpha = clamp01(alpha + (0 - alpha) * fadeSpeed);
}

RR_REFLECT(ScreenFader) {
  t.field("fader", &ScreenFader::fader);
  t.field("fadeSpeed", &ScreenFader::fadeSpeed);
}

}  // namespace rr
