/*
 * Registers FixedJoint for reflection with just the fields inherited from Joint.
 */
#include "physics/fixed_joint.h"

#include "scene/reflection.h"

namespace rr {

RR_REFLECT(FixedJoint) { t.base<Joint>(); }

}  // namespace rr
