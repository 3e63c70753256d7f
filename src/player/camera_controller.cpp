#include "player/camera_controller.h"

#include "core/engine.h"
#include "core/time.h"
#include "gameflow/game_controller.h"
#include "gameflow/gameplay_ui_handler.h"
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
  if (!Input::current().getKeyDown(Key::Escape)) return;
  // A desktop player's Escape in play means pause: quitting there would end the session
  // at a stray key. Where the in-game screen has a pause panel, Escape pauses and resumes;
  // while another panel has frozen the game it does nothing; elsewhere it still leaves.
  GameController* registry = GameController::instance.get();
  GameplayUIHandler* ui = registry ? registry->ref_GameplayUIHandler.get() : nullptr;
  if (Object* pause = ui ? ui->PausePanel.get() : nullptr) {
    if (pause->activeSelf())
      ui->ResumeBtn();
    else if (Time::timeScale() > 0)
      ui->PauseBtn();
    return;
  }
  engine.application().quit();
}

void CameraController::onFirstFrame() { cam = Camera::main(); }

void CameraController::onFrame() { quitOnEscape(engine()); }

void CameraController::onPhysicsStep() { orbitFollow(*this); }

}  // namespace rr
