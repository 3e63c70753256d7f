#pragma once
// Widgets laid out by hand for the UI tests: a rect in canvas space, bottom-left origin.
#include "core/object.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/rect_transform.h"

namespace rr {

// Gives `o` the rect (x, y, w, h) in canvas space, anchored and pivoted at its bottom left.
inline Object* placeWidget(Object* o, Rect r) {
  auto* rt = o->addComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
  rt->anchoredPosition = {r.x, r.y};
  rt->sizeDelta = {r.width, r.height};
  return o;
}

// A plain button on `o`: an image to hit and the button itself.
inline Button* addPlainButton(Object* o) {
  o->addComponent<Image>();
  return o->addComponent<Button>();
}

}  // namespace rr
