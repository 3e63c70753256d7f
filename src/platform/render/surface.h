#pragma once
// How an object looks in the desktop build: its colour, and whether it is drawn. Objects
// without one get a colour from their role (player, enemy, grabbable, level).
#include "core/component.h"
#include "core/math.h"

namespace rr {

class Surface : public Component {
 public:
  Color color{0.75f, 0.75f, 0.72f, 1};
  bool visible = true;
};

}  // namespace rr
