#pragma once
// The touch camera control's angle holder: a pitch and a yaw in degrees that its own object
// is turned to after every frame (pitch about X, then yaw about Y, no roll). A drag adds to
// the angles through rotateToDelta; code may also set them outright. With a damping above
// 0 the object eases towards the angles along the shorter way round instead of jumping.
#include "core/component.h"
#include "core/math.h"

namespace rr {

class PitchYaw : public Component {
 public:
  float pitch = 0;
  float yaw = 0;
  // Degrees per unit of drag (the pointer axes' units): x turns the yaw, y the pitch. A
  // drag upwards looks up.
  float yawSensitivity = 1;
  float pitchSensitivity = 1;
  bool pitchClamp = true;
  float pitchMin = -90;
  float pitchMax = 90;
  bool yawClamp = false;
  float yawMin = -180;
  float yawMax = 180;
  // How fast the object follows the angles, per second; 0 or less turns it at once.
  float damping = 0;

  void rotateToDelta(Vec2 drag);
  void setPitch(float degrees);
  void setYaw(float degrees);
  // Turns the object to the angles now, skipping the easing.
  void snap();

  // The angles the object shows at the moment (they trail pitch and yaw while easing).
  float shownPitch() const { return shownPitch_; }
  float shownYaw() const { return shownYaw_; }

 protected:
  void onFirstFrame() override;
  void onAfterFrame() override;

 private:
  void apply();

  float shownPitch_ = 0;
  float shownYaw_ = 0;
};

}  // namespace rr
