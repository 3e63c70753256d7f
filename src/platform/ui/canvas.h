#pragma once
// The root of a widget tree. Widgets are laid out in canvas units; with
// `scaleWithScreenSize` the canvas keeps `referenceResolution` units across the screen,
// matching the width (0), the height (1) or a blend of the two (in log space, so a screen
// twice as wide and half as tall as the reference keeps scale 1 at 0.5).
#include <vector>

#include "core/component.h"
#include "ui/rect.h"

namespace rr {

class Canvas : public Component {
 public:
  Vec2 referenceResolution{1920, 1080};
  bool scaleWithScreenSize = true;
  float matchWidthOrHeight = 0;  // 0..1
  float scaleFactor = 1;         // screen pixels per canvas unit without scaling
  int sortOrder = 0;             // canvases with a higher order are on top
  // In the 3D world instead of over the screen (enemy health bars): the canvas is
  // `referenceResolution` units wide and tall, centred on its object, and the object's
  // scale gives metres per unit. It is drawn over the view, under every screen canvas
  // (it stands in the scene: a pause panel covers the health bars), and takes no pointer
  // input.
  bool worldSpace = false;

  // Screen pixels per canvas unit.
  float scaleFactorFor(Vec2 screenSize) const;
  // The canvas area in canvas units.
  Vec2 size(Vec2 screenSize) const;
  // The outermost canvas this one is nested in, or itself.
  Canvas* rootCanvas();
  bool isRootCanvas() const;

  // The active root canvases of `engine`, in the order they are drawn: world-space ones
  // first, then screen ones, each by sortOrder and then in the order they were made.
  static std::vector<Canvas*> drawOrder(Engine& engine);
};

}  // namespace rr
