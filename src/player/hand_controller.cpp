#include "player/hand_controller.h"

#include "player/player_controller.h"
#include "scene/reflection.h"

using rr::HandController;

RR_REFLECT(HandController) {
  t.field("Player_Controller", &HandController::Player_Controller);
  t.field("isLeft", &HandController::isLeft);
  t.field("hasJoint", &HandController::hasJoint);
  t.field("GrabbedObject", &HandController::GrabbedObject);
}
