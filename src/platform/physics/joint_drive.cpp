/*
 * Registers the drive record and the motion names with reflection.
 */
#include "physics/joint_drive.h"

#include "physics/unbounded_float.h"
#include "scene/reflection.h"

namespace rr {

RR_ENUM(JointMotion, {{"Locked", JointMotion::Locked}, {"Limited", JointMotion::Limited}, {"Free", JointMotion::Free}});

RR_RECORD(JointDrive) {
  t.field("positionSpring", &JointDrive::positionSpring);
  t.field("positionDamper", &JointDrive::positionDamper);
}
// Defaults to infinity, so it goes through addUnboundedField; the bool exists to run the call at
// static initialization.
[[maybe_unused]] static const bool maximumForceField = addUnboundedField("maximumForce", &JointDrive::maximumForce);

}  // namespace rr
