#pragma once
// Pose follower of one mode-2 limb joint: the same pose copy as the mode-1 player's
// AnimationController (animation_controller.h).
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

 protected:
  void onFirstFrame() override;
  void onAfterFrame() override;
};

}  // namespace rr
