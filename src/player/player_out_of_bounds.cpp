#include "player/player_out_of_bounds.h"

#include "player/hand_controller.h"
#include "player/player_controller.h"
#include "player/player_out_of_bounds_reset.h"
#include "scene/reflection.h"

using rr::PlayerOutOfBounds;

RR_REFLECT(PlayerOutOfBounds) {
  t.field("playerController", &PlayerOutOfBounds::playerController);
  t.field("ragdollPlayer", &PlayerOutOfBounds::ragdollPlayer);
  t.field("ragdollRoot", &PlayerOutOfBounds::ragdollRoot);
  t.field("rightHandController", &PlayerOutOfBounds::rightHandController);
  t.field("leftHandController", &PlayerOutOfBounds::leftHandController);
  t.field("resetPoint", &PlayerOutOfBounds::resetPoint);
  t.field("instantCameraUpdate", &PlayerOutOfBounds::instantCameraUpdate);
  t.field("cam", &PlayerOutOfBounds::cam);
  t.field("checkedTrigger", &PlayerOutOfBounds::checkedTrigger);
  t.field("ragdollParts", &PlayerOutOfBounds::ragdollParts);
  t.field("storedVelocity", &PlayerOutOfBounds::storedVelocity);
}

namespace rr {

void PlayerOutOfBounds::onCreated() { cam = Camera::main(); }

// The mode-1 reset never moves the camera: it catches up through its own easing.
void PlayerOutOfBounds::onTriggerEnter(Collider& other) { out_of_bounds::resetPlayer(*this, other, false); }

}  // namespace rr
