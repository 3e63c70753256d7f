#include "ui/rect.h"

#include "scene/reflection.h"

using rr::Vec2;

// Anchors, pivots and sizes are authored as {"x": .., "y": ..}.
RR_RECORD(Vec2) {
  t.field("x", &Vec2::x);
  t.field("y", &Vec2::y);
}
