#include "player/animation_controller_new_mode.h"

#include "scene/reflection.h"

using rr::AnimationControllerNewMode;

RR_REFLECT(AnimationControllerNewMode) {
  t.field("invertRotation", &AnimationControllerNewMode::invertRotation);
  t.field("thisJoint", &AnimationControllerNewMode::thisJoint);
  t.field("animationTarget", &AnimationControllerNewMode::animationTarget);
  t.field("Rotation", &AnimationControllerNewMode::Rotation);
}
