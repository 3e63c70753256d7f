/*
 * Maps a pointer's offset from a screen circle to a stick value of length at most 1, following the
 * one pointer that grabbed it.
 */
#include "input/virtual_joystick.h"

#include <algorithm>
#include <cmath>

namespace rr {

void VirtualJoystick::layout(Vec2 windowSize) {
  // A 1000 high, wider window gives 110; a 300 high one gives the minimum of 40.
  radius_ = std::max(40.0f, std::min(windowSize.x, windowSize.y) * 0.11f);
  centre_ = {radius_ * 1.6f, windowSize.y - radius_ * 1.6f};
}

bool VirtualJoystick::press(Vec2 point, long pointerId) {
  if (held()) return false;
  Vec2 d = point - centre_;
  if (d.length() > radius_ * 1.3f) return false;
  pointer_ = pointerId;
  // Needs pointer_ set first, since drag ignores other pointers.
  drag(point, pointerId);
  return true;
}

void VirtualJoystick::drag(Vec2 point, long pointerId) {
  if (pointerId != pointer_) return;
  Vec2 d = (point - centre_) / radius_;
  float len = d.length();
  if (len > 1) d = d / len;
  value_ = {d.x, -d.y};  // screen y points down, the stick's up is forward
}

void VirtualJoystick::release(long pointerId) {
  if (pointerId != pointer_) return;
  pointer_ = -1;
  value_ = {};
}

}  // namespace rr
