#include "player/hand_controller_new_mode.h"

#include "player/player_controller_new_mode.h"
#include "scene/reflection.h"

using rr::HandControllerNewMode;

RR_REFLECT(HandControllerNewMode) {
  t.field("Player_Controller", &HandControllerNewMode::Player_Controller);
  t.field("isLeft", &HandControllerNewMode::isLeft);
  t.field("hasJoint", &HandControllerNewMode::hasJoint);
  t.field("GrabbedObject", &HandControllerNewMode::GrabbedObject);
}
