#pragma once
// Shared joint value types.
#include <limits>

namespace rr {

// A spring-damper that pulls a joint towards its target: force (torque) =
// positionSpring * error - positionDamper * speed, capped at maximumForce. Solved inside
// the constraint solver (implicitly), so stiff values stay stable at the fixed step.
struct JointDrive {
  float positionSpring = 0;
  float positionDamper = 0;
  float maximumForce = std::numeric_limits<float>::infinity();
  bool operator==(const JointDrive&) const = default;
};

// How a joint treats one of its six axes.
enum class JointMotion { Locked = 0, Limited = 1, Free = 2 };

}  // namespace rr
