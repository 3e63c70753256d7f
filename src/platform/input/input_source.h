#pragma once
// Something that feeds the input model: the scripted source of tests and scenarios, the
// desktop's keyboard, mouse, gamepad and touch, an on-screen joystick.
#include "input/input_frame.h"

namespace rr {

class InputSource {
 public:
  virtual ~InputSource() = default;
  // Called once at the start of every frame; writes this source's state into `frame`.
  virtual void poll(InputFrame& frame, double realDelta) = 0;
};

}  // namespace rr
