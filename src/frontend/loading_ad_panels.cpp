/*
 * Shows the overlay panel and fills its bar over time. StartLoading opens the panel and restarts
 * the fill, onFrame advances it, and StopLoading hides the panel. A full bar ends only the
 * filling; the panel stays up until StopLoading is called. Missing references are reported and
 * skipped, so the remaining steps still run.
 */
#include "frontend/loading_ad_panels.h"

#include <algorithm>

#include "core/log.h"
#include "core/object.h"
#include "core/time.h"
#include "frontend/loading_support.h"
#include "scene/reflection.h"

namespace rr {

// A second overlay while one is registered works when called directly but stays
// unregistered, so the menu keeps talking to the first.
void LoadingAdPanels::onCreated() { Instance.claimIfFree(this); }

void LoadingAdPanels::onFirstFrame() {
  if (Image* filler = fillerImage.get()) {
    filler->setFillAmount(0);
    if (Object* panel = need(loadingPanel, "loadingPanel")) panel->setActive(false);
  }
}

// Logs on every call that finds the reference unset and returns null, so each caller must test the
// result.
Object* LoadingAdPanels::need(const Ref<Object>& o, const char* field) const {
  Object* p = o.get();
  if (!p) Log::error("LoadingAdPanels " + object().path() + ": " + field + " is not set");
  return p;
}

Image* LoadingAdPanels::filler() {
  Image* f = fillerImage.get();
  if (!f) loading::reportMissing(*this, "fillerImage", fillerReported_);
  return f;
}

// Calling it during a fill starts the bar again from zero. The texts are left as they are;
// choosing one is up to the caller.
void LoadingAdPanels::StartLoading() {
  if (Object* panel = need(loadingPanel, "loadingPanel")) panel->setActive(true);
  if (Image* f = filler()) f->setFillAmount(0);
  currentFillTime = 0;
  isFilling = true;
}

// The time and the bar keep their last values, which the next StartLoading resets.
void LoadingAdPanels::StopLoading() {
  if (Object* panel = need(loadingPanel, "loadingPanel")) panel->setActive(false);
  isFilling = false;
}

void LoadingAdPanels::AllTextOff() {
  // Indexed so that the log can name the empty slot; the loop then goes on with the rest.
  for (size_t i = 0; i < texts.size(); ++i) {
    if (Object* text = texts[i].get())
      text->setActive(false);
    else
      Log::error("LoadingAdPanels " + object().path() + ": texts[" + std::to_string(i) + "] is not set");
  }
}

void LoadingAdPanels::onFrame() {
  if (!isFilling) return;
  currentFillTime += Time::deltaTime();
  // The clamp absorbs the last frame's overshoot: 5.02 s of 5 still sets exactly 1. The bar is
  // drawn before isFilling is cleared, so it ends full.
  if (Image* f = filler()) f->setFillAmount(std::clamp(currentFillTime / fillDuration, 0.0f, 1.0f));
  if (currentFillTime >= fillDuration) isFilling = false;
}

RR_REFLECT(LoadingAdPanels) {
  t.field("loadingPanel", &LoadingAdPanels::loadingPanel);
  t.field("fillerImage", &LoadingAdPanels::fillerImage);
  t.field("fillDuration", &LoadingAdPanels::fillDuration);
  t.field("currentFillTime", &LoadingAdPanels::currentFillTime);
  t.field("isFilling", &LoadingAdPanels::isFilling);
  t.field("texts", &LoadingAdPanels::texts);
  t.staticField("Instance", &LoadingAdPanels::Instance);
  t.operation("StartLoading", &LoadingAdPanels::StartLoading);
  t.operation("StopLoading", &LoadingAdPanels::StopLoading);
  t.operation("AllTextOff", &LoadingAdPanels::AllTextOff);
}

}  // namespace rr
