#pragma once
// Where a widget sits inside its parent's rectangle. The anchors are fractions of the
// parent's rect; `anchoredPosition` places the pivot relative to the anchor point (the
// pivot-weighted point between the anchors); `sizeDelta` is the size beyond the anchors'
// span, so with both anchors together it is simply the size.
#include "core/component.h"
#include "ui/rect.h"

namespace rr {

class Canvas;

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};

  // This rect in its parent's space: origin at the parent rect's bottom-left corner.
  Rect rect(Vec2 parentSize) const;
  // This rect in root-canvas units, origin at the canvas's bottom-left corner. The root
  // canvas's own object covers the whole canvas; objects without a RectTransform pass
  // their parent's area on; outside any canvas the screen is the parent area.
  Rect canvasRect(Vec2 screenSize) const;
  // The same rect in screen pixels, origin at the top left, y down.
  Rect screenRect(Vec2 screenSize) const;
  // The outermost canvas above (or on) this object, or nullptr.
  Canvas* canvas() const;
};

// The area that the children of `object` are laid out in, in root-canvas units.
Rect layoutArea(const Object* object, Vec2 screenSize);

}  // namespace rr
