/*
 * Steers a physical limb joint from an animated bone: the inverse of the bone's rotation is stored
 * before the first frame and multiplied into its current rotation after each later one.
 */
#include "player/animation_controller.h"

#include <string>

#include "core/log.h"
#include "core/transform.h"
#include "scene/reflection.h"

namespace rr {

namespace pose_copy {

Quat startRotation(const Object* bone) {
  return bone ? bone->transform().localRotation().normalized().inverse() : Quat::identity();
}

// A bone still at its starting rotation gives l x inverse(l), the identity, so the joint is asked
// for no turn.
void apply(ConfigurableJoint* joint, const Object* bone, const Quat& rotation, bool invert) {
  if (!joint || !bone) return;
  const Quat t = (bone->transform().localRotation() * rotation).normalized();
  joint->targetRotation = invert ? t.inverse() : t;
}

// Only reports: the follower stays enabled, and apply skips the limb each frame.
void reportMissing(const Component& follower, const ConfigurableJoint* joint, const Object* bone) {
  if (joint && bone) return;
  std::string missing = !joint && !bone ? "thisJoint and animationTarget" : !joint ? "thisJoint" : "animationTarget";
  Log::error(follower.typeName() + " " + follower.object().path() + ": no " + missing + ", the limb is not animated");
}

}  // namespace pose_copy

void AnimationController::onFirstFrame() { pose_copy::begin(*this); }

void AnimationController::onAfterFrame() { pose_copy::follow(*this); }

RR_REFLECT(AnimationController) { pose_copy::reflectFields(t); }

}  // namespace rr
