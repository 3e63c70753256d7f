#include "player/player_out_of_bounds_new_mode.h"

#include "player/hand_controller_new_mode.h"
#include "player/player_controller_new_mode.h"
#include "player/player_out_of_bounds_reset.h"
#include "scene/reflection.h"

using rr::PlayerOutOfBoundsNewMode;

RR_REFLECT(PlayerOutOfBoundsNewMode) {
  t.field("playerController", &PlayerOutOfBoundsNewMode::playerController);
  t.field("ragdollPlayer", &PlayerOutOfBoundsNewMode::ragdollPlayer);
  t.field("ragdollRoot", &PlayerOutOfBoundsNewMode::ragdollRoot);
  t.field("rightHandController", &PlayerOutOfBoundsNewMode::rightHandController);
  t.field("leftHandController", &PlayerOutOfBoundsNewMode::leftHandController);
  t.field("resetPoint", &PlayerOutOfBoundsNewMode::resetPoint);
  t.field("instantCameraUpdate", &PlayerOutOfBoundsNewMode::instantCameraUpdate);
  t.field("cam", &PlayerOutOfBoundsNewMode::cam);
  t.field("checkedTrigger", &PlayerOutOfBoundsNewMode::checkedTrigger);
  t.field("ragdollParts", &PlayerOutOfBoundsNewMode::ragdollParts);
  t.field("storedVelocity", &PlayerOutOfBoundsNewMode::storedVelocity);
}

namespace rr {

void PlayerOutOfBoundsNewMode::onCreated() { cam = Camera::main(); }

void PlayerOutOfBoundsNewMode::onTriggerEnter(Collider& other) {
  out_of_bounds::resetPlayer(*this, other, instantCameraUpdate);
}

}  // namespace rr
