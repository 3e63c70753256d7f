#pragma once
// rotate: turns its object about its own up axis at a steady rate.
#include "core/component.h"

namespace rr {

class rotate : public Component {
 public:
  int speed = 20;  // degrees per second

 protected:
  void onFrame() override;
};

}  // namespace rr
