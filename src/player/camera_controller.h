#pragma once
// The mode-1 view: an orbit camera at `distance` behind and a little above the player, at
// the angles currentX (yaw) and currentY (pitch), easing towards that spot every physics
// step and looking at the player. Nothing here turns the angles. The back key quits.
#include "core/component.h"
#include "core/math.h"
#include "core/object.h"
#include "render/camera.h"
#include "scene/reflection.h"

namespace rr {

// The orbit step both orbit cameras share: moves `camera` `smoothness` (clamped to 0..1)
// of the way to player + euler(-pitch, -yaw, 0) * (0, 1, -distance) and turns it to look
// at player + positionOffset.
void orbitStep(Transform& camera, Vec3 player, Vec3 positionOffset, float distance, float smoothness, float yaw,
               float pitch);
// The escape (back) key went down this frame: pause or resume where the in-game screen has
// a pause panel, else ask the application to quit.
void quitOnEscape(Engine& engine);

// The physics step of either orbit camera: eases `cam` to its spot behind `player`.
template <class OrbitCamera>
void orbitFollow(OrbitCamera& c) {
  Camera* camera = c.cam.get();
  Object* target = c.player.get();
  if (!camera || !target) return;
  orbitStep(camera->transform(), target->transform().position(), c.positionOffset, c.distance, c.smoothness,
            c.currentX, c.currentY);
}

// Both orbit cameras' fields, in their order, for either type's table.
template <class OrbitCamera>
void reflectOrbitCamera(TypeBuilder<OrbitCamera>& t) {
  t.field("player", &OrbitCamera::player);
  t.field("positionOffset", &OrbitCamera::positionOffset);
  t.field("distance", &OrbitCamera::distance);
  t.field("rotateSpeed", &OrbitCamera::rotateSpeed);
  t.field("smoothness", &OrbitCamera::smoothness);
  t.field("minAngle", &OrbitCamera::minAngle);
  t.field("maxAngle", &OrbitCamera::maxAngle);
  t.field("cam", &OrbitCamera::cam);
  t.field("currentX", &OrbitCamera::currentX);
  t.field("currentY", &OrbitCamera::currentY);
}

class CameraController : public Component {
 public:
  Ref<Object> player;
  Vec3 positionOffset{};
  float distance = 10;
  float rotateSpeed = 5;
  float smoothness = 0.25f;
  float minAngle = -45;
  float maxAngle = -10;
  Ref<Camera> cam;
  float currentX = 0;
  float currentY = 0;

 protected:
  void onFirstFrame() override;
  void onFrame() override;
  void onPhysicsStep() override;
};

}  // namespace rr
