#include "player/camera_controller_new_mode.h"

#include "core/engine.h"
#include "input/input.h"
#include "player/camera_controller.h"
#include "scene/reflection.h"

using rr::CameraControllerNewMode;

RR_REFLECT(CameraControllerNewMode) {
  t.field("player", &CameraControllerNewMode::player);
  t.field("positionOffset", &CameraControllerNewMode::positionOffset);
  t.field("distance", &CameraControllerNewMode::distance);
  t.field("rotateSpeed", &CameraControllerNewMode::rotateSpeed);
  t.field("smoothness", &CameraControllerNewMode::smoothness);
  t.field("minAngle", &CameraControllerNewMode::minAngle);
  t.field("maxAngle", &CameraControllerNewMode::maxAngle);
  t.field("cam", &CameraControllerNewMode::cam);
  t.field("currentX", &CameraControllerNewMode::currentX);
  t.field("currentY", &CameraControllerNewMode::currentY);
}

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
  currentX += input.getAxis("Mouse X") * rotateSpeed;
  // Upper bound first, then lower: with minAngle > maxAngle the pitch ends at minAngle.
  float y = currentY + input.getAxis("Mouse Y") * rotateSpeed;
  if (y > maxAngle) y = maxAngle;
  if (y < minAngle) y = minAngle;
  currentY = y;
}

void CameraControllerNewMode::onPhysicsStep() {
  Camera* c = cam.get();
  Object* p = player.get();
  if (!c || !p) return;
  orbitStep(c->transform(), p->transform().position(), positionOffset, distance, smoothness, currentX, currentY);
}

}  // namespace rr
