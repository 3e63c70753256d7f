#pragma once
// Which widget is under a screen point. Widgets are drawn canvas by canvas (lower sort
// order first, then creation order) and, within a canvas, in hierarchy order, so a later
// sibling covers an earlier one and a child covers its parent. The top-most hit target
// takes the pointer, even where it is only a picture over a button: a full-screen panel
// shields the buttons behind it.
#include "ui/rect.h"

namespace rr {

class Engine;
class Object;
class Button;

class UiHitTest {
 public:
  // The top-most object under the point that takes pointer hits: an active object with
  // a RectTransform and an enabled Image or Text with `raycastTarget`, or an enabled
  // Button, Slider or InputField. `screenPoint` is in pixels from the top left.
  static Object* pickTarget(Engine& engine, Vec2 screenPoint, Vec2 screenSize);
  // The button that the top-most target belongs to (on it or on an ancestor, whichever
  // widget is nearest), if that button accepts input; nullptr otherwise.
  static Button* pick(Engine& engine, Vec2 screenPoint, Vec2 screenSize);
};

}  // namespace rr
