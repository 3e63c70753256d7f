#include "animation/blend_weights.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace rr {
namespace {

TEST(BlendWeightsTest, OneDimension) {
  const std::vector<float> thresholds{0, 0.5f, 1};
  struct Case {
    float value;
    std::vector<float> expected;
  };
  const Case cases[] = {
      {0.5f, {0, 1, 0}},        // at a threshold: that motion alone
      {0.25f, {0.5f, 0.5f, 0}}, // midway: the two neighbours
      {0.9f, {0, 0.2f, 0.8f}},
      {-3, {1, 0, 0}},          // outside: clamped to the end
      {7, {0, 0, 1}},
      {std::numeric_limits<float>::quiet_NaN(), {1, 0, 0}},
  };
  std::vector<float> w;
  for (const Case& c : cases) {
    blendWeights1D(thresholds, c.value, w);
    ASSERT_EQ(w.size(), c.expected.size());
    for (size_t i = 0; i < w.size(); ++i) EXPECT_NEAR(w[i], c.expected[i], 1e-5f) << "value " << c.value << " #" << i;
  }
}

TEST(BlendWeightsTest, TwoDimensionsGradientBands) {
  // The walking layout: idle in the middle, one clip per direction.
  const std::vector<Vec2> points{{0, 0}, {0, 1}, {0, -1}, {-1, 0}, {1, 0}};
  struct Case {
    Vec2 value;
    std::vector<float> expected;
  };
  const Case cases[] = {
      {{0, 0}, {1, 0, 0, 0, 0}},
      {{0, 1}, {0, 1, 0, 0, 0}},
      {{-1, 0}, {0, 0, 0, 1, 0}},
      {{0, 0.5f}, {0.5f, 0.5f, 0, 0, 0}},     // midway between idle and forward
      {{1, 1}, {0, 0.5f, 0, 0, 0.5f}},        // the diagonal corner: forward and right
      {{0, 3}, {0, 1, 0, 0, 0}},              // outside the samples: the nearest edge holds
      {{-2, -2}, {0, 0, 0.5f, 0.5f, 0}},
  };
  std::vector<float> w;
  for (const Case& c : cases) {
    blendWeights2D(points, c.value, w);
    ASSERT_EQ(w.size(), c.expected.size());
    float sum = 0;
    for (size_t i = 0; i < w.size(); ++i) {
      EXPECT_NEAR(w[i], c.expected[i], 1e-5f) << "at (" << c.value.x << ", " << c.value.y << ") #" << i;
      sum += w[i];
    }
    EXPECT_NEAR(sum, 1.0f, 1e-5f);
  }
}

}  // namespace
}  // namespace rr
