#pragma once
// Vector checks the tests share: component by component, within a tolerance.
#include <gtest/gtest.h>

#include "core/math.h"

namespace rr::testing {

inline void expectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace rr::testing
