#pragma once
// Pose follower of one mode-2 limb joint: aims `thisJoint` at the rotation of its bone in
// the animated skeleton, relative to the bone's starting rotation. The pose copy comes
// with the animation work.
#include "core/component.h"
#include "core/handle.h"
#include "core/math.h"
#include "core/object.h"
#include "physics/configurable_joint.h"

namespace rr {

class AnimationControllerNewMode : public Component {
 public:
  bool invertRotation = false;
  Ref<ConfigurableJoint> thisJoint;
  Ref<Object> animationTarget;
  Quat Rotation = Quat::identity();
};

}  // namespace rr
