#include "player/player_out_of_bounds.h"

#include "player/hand_controller.h"
#include "player/player_controller.h"
#include "player/player_out_of_bounds_reset.h"
#include "scene/reflection.h"

using rr::PlayerOutOfBounds;

RR_REFLECT(PlayerOutOfBounds) { rr::out_of_bounds::reflectFields(t); }

namespace rr {

void PlayerOutOfBounds::onCreated() { cam = Camera::main(); }

// The mode-1 reset never moves the camera: it catches up through its own easing.
void PlayerOutOfBounds::onTriggerEnter(Collider& other) { out_of_bounds::resetPlayer(*this, other, false); }

}  // namespace rr
