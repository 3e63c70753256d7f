#pragma once
// The on-screen stick of the touch controls: a press inside its zone grabs it, dragging
// moves the knob, and the knob's offset over the zone's radius is the "Horizontal" and
// "Vertical" axes. Works with the mouse and with touches alike.
#include "ui/rect.h"

namespace rr {

class VirtualJoystick {
 public:
  // Zone from the window's size: a circle in the lower left corner.
  void layout(Vec2 windowSize);
  // Screen points, y down. Returns true when the stick took the press.
  bool press(Vec2 point, long pointerId);
  void drag(Vec2 point, long pointerId);
  void release(long pointerId);

  bool held() const { return pointer_ >= 0; }
  float horizontal() const { return value_.x; }
  float vertical() const { return value_.y; }
  Vec2 centre() const { return centre_; }
  float radius() const { return radius_; }
  Vec2 knob() const { return centre_ + Vec2{value_.x, -value_.y} * radius_; }

 private:
  Vec2 centre_{120, 600};
  float radius_ = 80;
  Vec2 value_{};
  long pointer_ = -1;
};

}  // namespace rr
