/*
 * Turns pointer movement into yaw and pitch each frame, and leaves moving the camera to the
 * physics step, which reads the angles last stored.
 */
#include "player/camera_controller_new_mode.h"

#include "core/engine.h"
#include "input/input.h"
#include "player/camera_controller.h"
#include "scene/reflection.h"

using rr::CameraControllerNewMode;

RR_REFLECT(CameraControllerNewMode) { rr::reflectOrbitCamera(t); }

namespace rr {

void CameraControllerNewMode::onFirstFrame() {
  Input& input = Input::current();
  input.setCursorLocked(true);
  input.setCursorVisible(false);
  cam = Camera::main();
}

void CameraControllerNewMode::onFrame() {
  quitOnEscape(engine());
  const Input& input = Input::current();
  // Yaw is not bounded or wrapped; only the pitch below is held in a range.
  currentX += input.getAxis("Mouse X") * rotateSpeed;
  // Upper bound first, then lower: with minAngle > maxAngle the pitch ends at minAngle.
  float y = currentY + input.getAxis("Mouse Y") * rotateSpeed;
  if (y > maxAngle) y = maxAngle;
  if (y < minAngle) y = minAngle;
  currentY = y;
}

// Does nothing while cam or player is empty.
void CameraControllerNewMode::onPhysicsStep() { orbitFollow(*this); }

}  // namespace rr
