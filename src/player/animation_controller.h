#pragma once
// Pose follower of one limb joint: after the animator has written this frame's skeleton,
// `thisJoint` is aimed at its bone's rotation relative to the bone's starting rotation,
// so the physical limb takes the animated pose as far as its drive lets it.
//
// The joint's target is measured from its own starting pose and inverted (see
// configurable_joint.h): with `invertRotation` set the limb turns the way the bone turns.
#include "core/component.h"
#include "core/handle.h"
#include "core/math.h"
#include "core/object.h"
#include "physics/configurable_joint.h"
#include "scene/reflection.h"

namespace rr {

// The pose copy both players' followers share.
namespace pose_copy {

// `Rotation` of a follower: the inverse of the bone's local rotation now (identity
// without a bone).
Quat startRotation(const Object* bone);

// joint target := l x rotation (l = the bone's local rotation now), or its inverse with
// `invert`. Nothing without a joint or a bone.
void apply(ConfigurableJoint* joint, const Object* bone, const Quat& rotation, bool invert);

// One error line naming what a follower at `where` lacks; nothing when it has both.
void reportMissing(const Component& follower, const ConfigurableJoint* joint, const Object* bone);

// Either follower type, before its first frame and after every frame's updates.
template <class Follower>
void begin(Follower& f) {
  reportMissing(f, f.thisJoint.get(), f.animationTarget.get());
  f.Rotation = startRotation(f.animationTarget.get());
}
template <class Follower>
void follow(Follower& f) {
  apply(f.thisJoint.get(), f.animationTarget.get(), f.Rotation, f.invertRotation);
}

// Either follower type's fields, in their order.
template <class Follower>
void reflectFields(TypeBuilder<Follower>& t) {
  t.field("invertRotation", &Follower::invertRotation);
  t.field("thisJoint", &Follower::thisJoint);
  t.field("animationTarget", &Follower::animationTarget);
  t.field("Rotation", &Follower::Rotation);
}

}  // namespace pose_copy

class AnimationController : public Component {
 public:
  bool invertRotation = false;
  Ref<ConfigurableJoint> thisJoint;
  Ref<Object> animationTarget;  // the matching bone of the animated skeleton
  Quat Rotation = Quat::identity();

 protected:
  void onFirstFrame() override;
  // After the animation system has written the skeleton for this frame.
  void onAfterFrame() override;
};

}  // namespace rr
