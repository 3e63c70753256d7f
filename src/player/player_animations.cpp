// PLACEHOLDER: replaced by the animation-step work.
#include "player/player_controller.h"

namespace rr {
void PlayerController::PlayerAnimations() {}
bool PlayerController::isPlaying(Animator*, std::string_view) { return false; }
}  // namespace rr
