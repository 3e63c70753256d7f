#include "frontend/loading_bar_ticks.h"

#include <algorithm>
#include <cmath>

#include "core/log.h"
#include "core/object.h"
#include "scene/reflection.h"

namespace rr {

float LoadingBarTicks::fill() const {
  if (const Image* image = barImage.get()) return std::clamp(image->fillAmount(), 0.0f, 1.0f);
  if (const Slider* slider = barSlider.get()) return std::clamp(slider->normalizedValue(), 0.0f, 1.0f);
  return -1;
}

void LoadingBarTicks::onEnabled() {
  // A screen shown again starts from where its bar is, without ticking what is behind it.
  const float f = std::max(0.0f, fill());
  ticked = static_cast<int>(std::floor(f * std::max(1, ticks) + 1e-4f));
  full_ = f >= 1;
}

void LoadingBarTicks::onFrame() {
  const float f = fill();
  AudioSource* source = audioSource.get();
  if (f < 0 || !source) {
    if (!warned_) Log::error("LoadingBarTicks " + object().path() + ": " + (f < 0 ? "no bar to watch" : "audioSource is not set"));
    warned_ = true;
    return;
  }
  const int steps = std::max(1, ticks);
  const int reached = static_cast<int>(std::floor(f * steps + 1e-4f));
  if (reached < ticked) {
    // The bar went back: it ticks again on its way up.
    ticked = reached;
    full_ = f >= 1;
    return;
  }
  if (f >= 1 && !full_) {
    full_ = true;
    ticked = reached;
    if (const AssetRef<AudioClip>& chime = fullSound ? fullSound : tickSound) source->playOneShot(chime);
    return;
  }
  // However far it jumped this frame, one tick: a fast bar clicks, it does not buzz.
  // The last step is the chime's.
  if (reached > ticked && reached < steps) {
    ticked = reached;
    if (tickSound) source->playOneShot(tickSound);
  }
}

RR_REFLECT(LoadingBarTicks) {
  using C = LoadingBarTicks;
  t.field("barImage", &C::barImage);
  t.field("barSlider", &C::barSlider);
  t.field("audioSource", &C::audioSource);
  t.field("tickSound", &C::tickSound);
  t.field("fullSound", &C::fullSound);
  t.field("ticks", &C::ticks);
  t.field("ticked", &C::ticked);
}

}  // namespace rr
