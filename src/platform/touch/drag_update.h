#pragma once
// The touch camera control's update: while enabled, each frame's drag of the mouse or of a
// finger turns `target`. The drag is read from the pointer axes, which the desktop build
// fills from mouse motion with a button held and from finger motion (and tests from the
// scripted pointer); switching the component off stops the turning at once.
#include <string>

#include "core/component.h"
#include "core/handle.h"
#include "touch/pitch_yaw.h"

namespace rr {

class DragUpdate : public Component {
 public:
  Ref<PitchYaw> target;
  std::string horizontalAxis = "Mouse X";
  std::string verticalAxis = "Mouse Y";

 protected:
  void onEnabled() override;
  void onFrame() override;

 private:
  bool reportedMissingTarget_ = false;
};

}  // namespace rr
