#include "player/camera_controller.h"

#include "core/engine.h"
#include "input/input.h"
#include "scene/reflection.h"

using rr::CameraController;

RR_REFLECT(CameraController) { rr::reflectOrbitCamera(t); }

namespace rr {

void orbitStep(Transform& camera, Vec3 player, Vec3 positionOffset, float distance, float smoothness, float yaw,
               float pitch) {
  const Quat q = Quat::euler(-pitch, -yaw, 0);
  const Vec3 goal = player + q * Vec3{0, 1, -distance};
  const float s = clamp01(smoothness);
  const Vec3 position = camera.position() + (goal - camera.position()) * s;
  camera.setPosition(position);
  // Sitting on the point looked at gives no direction: keep the last facing.
  const Vec3 look = player + positionOffset - position;
  if (look.lengthSquared() > 1e-12f) camera.setRotation(Quat::lookRotation(look, Vec3::up()));
}

void quitOnEscape(Engine& engine) {
  if (Input::current().getKeyDown(Key::Escape)) engine.application().quit();
}

void CameraController::onFirstFrame() { cam = Camera::main(); }

void CameraController::onFrame() { quitOnEscape(engine()); }

void CameraController::onPhysicsStep() { orbitFollow(*this); }

}  // namespace rr
