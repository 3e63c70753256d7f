/*
 * Starts one asynchronous scene load on the first frame and polls it every frame until it is done,
 * passing the progress to the log and the bar. The same loop releases the activation it held back,
 * so the routine has to live until then.
 */
#include "frontend/loading_mode2.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/engine.h"
#include "core/log.h"
#include "frontend/loading_support.h"
#include "scene/reflection.h"

namespace rr {

void LoadingMode2::onFirstFrame() { startRoutine(LoadSceneAsync()); }

Routine LoadingMode2::LoadSceneAsync() {
  std::shared_ptr<AsyncOperation> op = engine().scenes().loadSceneAsync(nextSceneName);
  op->allowSceneActivation = false;
  bool reported = false;
  while (!op->isDone()) {
    // Loading ends at 0.9; the rest is activation.
    const float p = std::clamp(op->progress() / 0.9f, 0.0f, 1.0f);
    // Whole percent: 0.45 of the load reads 50, not 49.99999.
    Log::info("Loading progress: " + std::to_string(std::lround(100 * p)) + "%");
    if (Image* bar = fillImage.get())
      bar->setFillAmount(p);
    else
      loading::reportMissing(*this, "fillImage", reported);
    // The bar has just been set to 0.9 / 0.9 = 1, so it is full before the scene may take over.
    if (op->progress() >= 0.9f) op->allowSceneActivation = true;
    co_await nextFrame();
  }
}

RR_REFLECT(LoadingMode2) {
  t.field("fillImage", &LoadingMode2::fillImage);
  t.field("nextSceneName", &LoadingMode2::nextSceneName);
}

}  // namespace rr
