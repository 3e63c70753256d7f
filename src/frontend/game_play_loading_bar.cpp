#include "frontend/game_play_loading_bar.h"

#include "core/engine.h"
#include "core/time.h"
#include "frontend/loading_support.h"

namespace rr {

void GamePlayLoadingBar::onFrame() {
  if (!isFilling) return;
  currentFillTime += Time::deltaTime();
  float value = currentFillTime / fillDuration;
  if (Slider* s = slider.get()) {
    s->setValue(value);
    value = s->value();  // as the slider holds it, within its range
  } else {
    loading::reportMissing(*this, "slider", sliderReported_);
  }
  if (!adShown && value >= adThreshold) {
    if (loading::interstitialAvailable()) loading::requestInterstitial();
    adShown = true;
  }
  if (currentFillTime >= fillDuration) {
    // Asked once: a target that fails to load is reported once, not every frame.
    isFilling = false;
    loadTarget();
  }
}

void GamePlayLoadingBar::reloadActiveScene() { engine().scenes().loadScene(engine().scenes().activeSceneIndex()); }

}  // namespace rr
