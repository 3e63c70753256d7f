#pragma once
// Flat geometry of the widget layer. UI space has its origin at the bottom left and y
// pointing up, as anchors are authored; screen points have theirs at the top left with y
// pointing down, as windows report them.
#include <algorithm>

#include "core/math.h"

namespace rr {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;  // x, y: the corner nearest the origin

  constexpr Vec2 min() const { return {x, y}; }
  constexpr Vec2 max() const { return {x + width, y + height}; }
  constexpr Vec2 size() const { return {width, height}; }
  constexpr Vec2 center() const { return {x + width / 2, y + height / 2}; }
  // Edges included; a rect with negative size contains nothing.
  constexpr bool contains(Vec2 p) const {
    return width >= 0 && height >= 0 && p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
  constexpr bool operator==(const Rect&) const = default;
};

}  // namespace rr
