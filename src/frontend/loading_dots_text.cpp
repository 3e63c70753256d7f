/*
 * Cycles a text through zero to three dots in an endless routine, which goes on counting while no
 * text is set.
 */
#include "frontend/loading_dots_text.h"

#include <string>

#include "frontend/loading_support.h"
#include "scene/reflection.h"

namespace rr {

void LoadingDotsText::onEnabled() { startRoutine(AnimateDots()); }

void LoadingDotsText::onFirstFrame() { startRoutine(AnimateDots()); }

Routine LoadingDotsText::AnimateDots() {
  for (;;) {
    if (Text* text = loadingText.get())
      text->text = std::string(static_cast<size_t>(dotCount < 0 ? 0 : dotCount), '.');
    else
      loading::reportMissing(*this, "loadingText", textReported_);
    // Gives 0, 1, 2, 3, 0. A negative start climbs, -2 to -1 to 0, and shows no dot meanwhile.
    dotCount = (dotCount + 1) % 4;
    co_await waitSeconds(animationSpeed);
  }
}

RR_REFLECT(LoadingDotsText) {
  t.field("loadingText", &LoadingDotsText::loadingText);
  t.field("dotCount", &LoadingDotsText::dotCount);
  t.field("animationSpeed", &LoadingDotsText::animationSpeed);
}

}  // namespace rr
