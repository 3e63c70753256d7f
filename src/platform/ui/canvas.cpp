/*
 * Works out how many screen pixels one canvas unit covers and which canvases are drawn in what
 * order. size divides the screen by that scale, so the fallbacks give 1 rather than 0. Only
 * canvases without a Canvas above them enter the draw order.
 */
#include "ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "core/engine.h"
#include "core/object.h"
#include "scene/reflection.h"

using rr::Canvas;

RR_REFLECT(Canvas) {
  t.field("referenceResolution", &Canvas::referenceResolution);
  t.field("scaleWithScreenSize", &Canvas::scaleWithScreenSize);
  t.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
  t.field("scaleFactor", &Canvas::scaleFactor);
  t.field("sortOrder", &Canvas::sortOrder);
  t.field("worldSpace", &Canvas::worldSpace);
}

namespace rr {

float Canvas::scaleFactorFor(Vec2 screen) const {
  if (!scaleWithScreenSize) return std::isfinite(scaleFactor) && scaleFactor > 0 ? scaleFactor : 1.0f;
  Vec2 ref = referenceResolution;
  // Written as a negated test so that not-a-number sizes are caught too; the logarithms below need
  // positive ratios.
  if (!(ref.x > 0 && ref.y > 0 && screen.x > 0 && screen.y > 0)) return 1.0f;
  float m = std::isfinite(matchWidthOrHeight) ? std::clamp(matchWidthOrHeight, 0.0f, 1.0f) : 0.0f;
  float logW = std::log2(screen.x / ref.x);
  float logH = std::log2(screen.y / ref.y);
  // For a 3840x1080 screen against 1920x1080 the logs are 1 and 0, so a match of 0.5 gives 2^0.5,
  // about 1.41.
  return std::exp2(logW + (logH - logW) * m);
}

Vec2 Canvas::size(Vec2 screen) const { return screen / scaleFactorFor(screen); }

Canvas* Canvas::rootCanvas() {
  Canvas* root = this;
  for (Object* o = object().parent(); o; o = o->parent())
    if (Canvas* c = o->getComponent<Canvas>()) root = c;
  return root;
}

bool Canvas::isRootCanvas() const {
  for (Object* o = object().parent(); o; o = o->parent())
    if (o->getComponent<Canvas>()) return false;
  return true;
}

std::vector<Canvas*> Canvas::drawOrder(Engine& engine) {
  std::vector<Canvas*> out;
  for (Component* c : engine.liveComponents())
    if (auto* canvas = dynamic_cast<Canvas*>(c); canvas && canvas->isActiveAndEnabled() && canvas->isRootCanvas())
      out.push_back(canvas);
  // The sort must be stable to keep equal canvases in the engine's order.
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    if (a->worldSpace != b->worldSpace) return a->worldSpace;
    return a->sortOrder < b->sortOrder;
  });
  return out;
}

}  // namespace rr
