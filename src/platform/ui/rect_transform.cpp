/*
 * Turns anchors, pivot and size into rectangles: in the parent's space, then in root-canvas units,
 * then in screen pixels. canvasRect and layoutArea call each other up the parent chain until a
 * root canvas or the top ends it. Nothing is cached here, so each query walks the ancestors again.
 */
#include "ui/rect_transform.h"

#include "core/object.h"
#include "scene/reflection.h"
#include "ui/canvas.h"

using rr::RectTransform;

RR_REFLECT(RectTransform) {
  t.field("anchorMin", &RectTransform::anchorMin);
  t.field("anchorMax", &RectTransform::anchorMax);
  t.field("pivot", &RectTransform::pivot);
  t.field("anchoredPosition", &RectTransform::anchoredPosition);
  t.field("sizeDelta", &RectTransform::sizeDelta);
}

namespace rr {

// The default anchors and size in an 800 x 600 parent put the anchor point at (400, 300) and the
// corner at (350, 250).
Rect RectTransform::rect(Vec2 parentSize) const {
  Vec2 lo = scale(anchorMin, parentSize);
  Vec2 hi = scale(anchorMax, parentSize);
  Vec2 size = (hi - lo) + sizeDelta;
  Vec2 anchorPoint = lo + scale(hi - lo, pivot);
  Vec2 corner = anchorPoint + anchoredPosition - scale(size, pivot);
  return {corner.x, corner.y, size.x, size.y};
}

Rect layoutArea(const Object* object, Vec2 screen) {
  for (const Object* o = object; o; o = o->parent()) {
    if (Canvas* c = o->getComponent<Canvas>(); c && c->isRootCanvas()) {
      Vec2 s = c->size(screen);
      return {0, 0, s.x, s.y};
    }
    if (RectTransform* rt = o->getComponent<RectTransform>()) return rt->canvasRect(screen);
  }
  return {0, 0, screen.x, screen.y};
}

Rect RectTransform::canvasRect(Vec2 screen) const {
  if (Canvas* c = getComponent<Canvas>(); c && c->isRootCanvas()) {
    Vec2 s = c->size(screen);
    return {0, 0, s.x, s.y};
  }
  Rect area = layoutArea(object().parent(), screen);
  Rect r = rect(area.size());
  r.x += area.x;
  r.y += area.y;
  return r;
}

Rect RectTransform::screenRect(Vec2 screen) const {
  Rect r = canvasRect(screen);
  Canvas* c = canvas();
  float k = c ? c->scaleFactorFor(screen) : 1.0f;
  // The top edge becomes y: on a screen 1080 high with factor 2, y 10 and height 50 give 1080 -
  // 120 = 960.
  return {r.x * k, screen.y - (r.y + r.height) * k, r.width * k, r.height * k};
}

Canvas* RectTransform::canvas() const {
  Canvas* found = nullptr;
  // No early exit: a canvas further up replaces a nested one.
  for (const Object* o = &object(); o; o = o->parent())
    if (Canvas* c = o->getComponent<Canvas>()) found = c;
  return found;
}

}  // namespace rr
