// PLACEHOLDER: replaced by the arms/hands/climb work.
#include "player/player_controller.h"

namespace rr {
void PlayerController::LeftButtonPressed() {}
void PlayerController::rightButtonPressed() {}
void PlayerController::bendbuttonpressed() {}
void PlayerController::bendbuttonunpressed() {}
void PlayerController::lookupbuttonpressed() {}
void PlayerController::ReleaseButtonPressed() {}
void PlayerController::attackbuttonpressed() {}
void PlayerController::attackbuttonunpressed() {}
void PlayerController::PlayerClimbMovement() {}
}  // namespace rr
