/*
 * Restarts the fade whenever the component is enabled, lowers the Image's alpha in a straight line
 * and finally deactivates the object.
 */
#include "ui/fade_out.h"

#include "core/engine.h"
#include "core/log.h"
#include "core/object.h"
#include "scene/reflection.h"
#include "ui/image.h"

namespace rr {

void FadeOut::onEnabled() {
  elapsed_ = 0;
  if (!getComponent<Image>()) Log::error("FadeOut " + object().path() + ": no Image on this object to fade");
  setAlpha(startAlpha);
}

void FadeOut::onFrame() {
  elapsed_ += static_cast<float>(engine().clock().frameDelta);
  // Tested before the division, so a duration of 0 ends here. At 0.125 s of 0.5, alpha is three
  // quarters of startAlpha.
  if (elapsed_ >= duration) {
    setAlpha(0);
    object().setActive(false);
    return;
  }
  setAlpha(startAlpha * (1 - elapsed_ / duration));
}

void FadeOut::setAlpha(float alpha) {
  if (Image* image = getComponent<Image>()) image->color.a = alpha;
}

}  // namespace rr

using rr::FadeOut;

RR_REFLECT(FadeOut) {
  t.field("duration", &FadeOut::duration);
  t.field("startAlpha", &FadeOut::startAlpha);
}
