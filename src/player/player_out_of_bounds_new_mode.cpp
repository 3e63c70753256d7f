/*
 * Passes trigger contacts to the shared body reset, with instantCameraUpdate deciding whether the
 * camera, looked up once at creation, is moved along with the body.
 */
#include "player/player_out_of_bounds_new_mode.h"

#include "player/hand_controller_new_mode.h"
#include "player/player_controller_new_mode.h"
#include "player/player_out_of_bounds_reset.h"
#include "scene/reflection.h"

using rr::PlayerOutOfBoundsNewMode;

RR_REFLECT(PlayerOutOfBoundsNewMode) { rr::out_of_bounds::reflectFields(t); }

namespace rr {

void PlayerOutOfBoundsNewMode::onCreated() { cam = Camera::main(); }

void PlayerOutOfBoundsNewMode::onTriggerEnter(Collider& other) {
  out_of_bounds::resetPlayer(*this, other, instantCameraUpdate);
}

}  // namespace rr
