/*
 * Fills a bar and a percentage text from elapsed time alone. Each frame adds to currentTime and
 * derives both displays from the same ratio, and a missing one doesn't hold up the other.
 */
#include "frontend/laoding_filling.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/time.h"
#include "frontend/loading_support.h"
#include "scene/reflection.h"

namespace rr {

namespace {
// Whole percent rounded down. A zero loading time must not make the cast undefined.
std::string percent(float fill) {
  // Example: 2.57 s of 10 gives 25.7, shown as "25%"; 12 s of 10 gives "120%".
  double p = std::floor(100.0 * static_cast<double>(fill));
  // Tested before the clamp, because std::clamp would let NaN through. 0 s divided by a loading
  // time of 0 is such a case.
  if (std::isnan(p)) p = 0;
  // Brings infinity down to a value that fits in a long long.
  p = std::clamp(p, -1e15, 1e15);
  return std::to_string(static_cast<long long>(p)) + "%";
}
}  // namespace

void LaodingFilling::onFirstFrame() {
  if (Image* bar = loadingBarImage.get())
    bar->setFillAmount(0);
  else
    loading::reportMissing(*this, "loadingBarImage", barReported_);
  if (Text* text = progressText.get())
    text->text = "0%";
  else
    loading::reportMissing(*this, "progressText", textReported_);
}

void LaodingFilling::onFrame() {
  currentTime += Time::deltaTime();
  const float fill = currentTime / loadingTime;
  if (Image* bar = loadingBarImage.get())
    bar->setFillAmount(fill);
  else
    loading::reportMissing(*this, "loadingBarImage", barReported_);
  if (Text* text = progressText.get())
    text->text = percent(fill);
  else
    loading::reportMissing(*this, "progressText", textReported_);
}

RR_REFLECT(LaodingFilling) {
  t.field("loadingBarImage", &LaodingFilling::loadingBarImage);
  t.field("progressText", &LaodingFilling::progressText);
  t.field("loadingTime", &LaodingFilling::loadingTime);
  t.field("currentTime", &LaodingFilling::currentTime);
}

}  // namespace rr
