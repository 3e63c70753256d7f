#pragma once
// Holds two bodies (or a body and its place in the world) in their relative pose.
#include "physics/joint.h"

namespace rr {

class FixedJoint : public Joint {};

}  // namespace rr
