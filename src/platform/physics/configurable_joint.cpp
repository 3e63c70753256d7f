/*
 * Exposes the joint's axes, limits and drive to reflection, and reads the current turn back from
 * the drive so that it compares directly with targetRotation.
 */
#include "physics/configurable_joint.h"

#include "physics/bullet_convert.h"
#include "physics/world_impl.h"
#include "scene/reflection.h"

namespace rr {

RR_REFLECT(ConfigurableJoint) {
  t.base<Joint>();
  t.field("axis", &ConfigurableJoint::axis);
  t.field("secondaryAxis", &ConfigurableJoint::secondaryAxis);
  t.field("xMotion", &ConfigurableJoint::xMotion);
  t.field("yMotion", &ConfigurableJoint::yMotion);
  t.field("zMotion", &ConfigurableJoint::zMotion);
  t.field("linearLimit", &ConfigurableJoint::linearLimit);
  t.field("angularXMotion", &ConfigurableJoint::angularXMotion);
  t.field("angularYMotion", &ConfigurableJoint::angularYMotion);
  t.field("angularZMotion", &ConfigurableJoint::angularZMotion);
  t.field("lowAngularXLimit", &ConfigurableJoint::lowAngularXLimit);
  t.field("highAngularXLimit", &ConfigurableJoint::highAngularXLimit);
  t.field("angularYLimit", &ConfigurableJoint::angularYLimit);
  t.field("angularZLimit", &ConfigurableJoint::angularZLimit);
  t.field("slerpDrive", &ConfigurableJoint::slerpDrive);
  t.field("targetRotation", &ConfigurableJoint::targetRotation);
}

Quat ConfigurableJoint::currentRotation() const {
  // The second test guards the dereference below, because inWorld() looks only at state_ and its
  // limits.
  if (!inWorld() || !state_->drive) return Quat::identity();
  // The drive aims the relative rotation at inverse(targetRotation).
  return fromBt(state_->drive->relative()).inverse().normalized();
}

}  // namespace rr
