/*
 * Drives a mode-2 limb joint through the shared pose_copy templates, so a change there alters both
 * players' limbs.
 */
#include "player/animation_controller_new_mode.h"

#include "player/animation_controller.h"
#include "scene/reflection.h"

namespace rr {

void AnimationControllerNewMode::onFirstFrame() { pose_copy::begin(*this); }

void AnimationControllerNewMode::onAfterFrame() { pose_copy::follow(*this); }

RR_REFLECT(AnimationControllerNewMode) { pose_copy::reflectFields(t); }

}  // namespace rr
