#pragma once
// A six-axis joint with angular limits and a slerp drive, the joint of the active ragdoll.
//
// Joint space: X is `axis`, Y is `secondaryAxis` made perpendicular to it, Z = X cross Y
// (both given in the own object's local space). Linear axes default to locked (a ball
// joint at `anchor`); the angular ones are free unless set to Limited:
//   twist (about X) between lowAngularXLimit and highAngularXLimit (degrees),
//   swing 1 (about Y) within +-angularYLimit, swing 2 (about Z) within +-angularZLimit
//   (swing limits are kept below 90 degrees).
// The twist limits are read in the same inverted sense as the target rotation below: a
// body turned by +a about X from its start stands at -a against them, so a knee that
// bends by positive turns about X is limited by a negative lowAngularXLimit.
//
// Target rotation: in joint space, relative to the rotation the body had (relative to the
// connected body, or to the world without one) when the joint was made, and inverted: the
// drive pulls the body towards start * inverse(targetRotation). Identity holds the start
// pose; to ask for a relative rotation R (in joint space) set targetRotation = R.inverse().
// With the default axes joint space is the object's local space. Drive and target are
// read at every step, so a new drive takes effect at the next step; spring and damper 0
// switch the drive off.
#include "physics/joint.h"
#include "physics/joint_drive.h"

namespace rr {

class ConfigurableJoint : public Joint {
 public:
  Vec3 axis = Vec3::right();
  Vec3 secondaryAxis = Vec3::up();

  JointMotion xMotion = JointMotion::Locked;
  JointMotion yMotion = JointMotion::Locked;
  JointMotion zMotion = JointMotion::Locked;
  float linearLimit = 0;  // metres, for Limited linear axes

  JointMotion angularXMotion = JointMotion::Free;
  JointMotion angularYMotion = JointMotion::Free;
  JointMotion angularZMotion = JointMotion::Free;
  float lowAngularXLimit = -45;
  float highAngularXLimit = 45;
  float angularYLimit = 45;
  float angularZLimit = 45;

  JointDrive slerpDrive;
  Quat targetRotation = Quat::identity();

  // The body's rotation relative to the joint's start, in joint space, as targetRotation
  // would have to be set to ask for it (identity when not in the world).
  Quat currentRotation() const;
};

}  // namespace rr
