#include "player/animation_controller_new_mode.h"

#include "player/animation_controller.h"
#include "scene/reflection.h"

namespace rr {

void AnimationControllerNewMode::onFirstFrame() {
  pose_copy::reportMissing(*this, thisJoint.get(), animationTarget.get());
  Rotation = pose_copy::startRotation(animationTarget.get());
}

void AnimationControllerNewMode::onAfterFrame() {
  pose_copy::apply(thisJoint.get(), animationTarget.get(), Rotation, invertRotation);
}

RR_REFLECT(AnimationControllerNewMode) {
  t.field("invertRotation", &AnimationControllerNewMode::invertRotation);
  t.field("thisJoint", &AnimationControllerNewMode::thisJoint);
  t.field("animationTarget", &AnimationControllerNewMode::animationTarget);
  t.field("Rotation", &AnimationControllerNewMode::Rotation);
}

}  // namespace rr
