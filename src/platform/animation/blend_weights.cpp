/*
 * Turns the current parameter values of a blend tree into one weight per motion. Both functions
 * keep no state: they resize and overwrite the caller's vector, and leave it empty when there are
 * no motions. A NaN value gives the first motion full weight.
 */
#include "animation/blend_weights.h"

#include <algorithm>

namespace rr {

void blendWeights1D(const std::vector<float>& thresholds, float value, std::vector<float>& weights) {
  weights.assign(thresholds.size(), 0.0f);
  if (thresholds.empty()) return;
  if (!(value > thresholds.front())) {  // NaN lands here too
    weights.front() = 1;
    return;
  }
  if (value >= thresholds.back()) {
    weights.back() = 1;
    return;
  }
  // The end checks leave thresholds[a] <= value < thresholds[b], so the divisor is above zero.
  // With thresholds 0, 1, 3 and value 1.5, b is 2, t is 0.25 and the weights are 0, 0.75, 0.25.
  auto it = std::upper_bound(thresholds.begin(), thresholds.end(), value);
  const size_t b = static_cast<size_t>(it - thresholds.begin());
  const size_t a = b - 1;
  const float t = (value - thresholds[a]) / (thresholds[b] - thresholds[a]);
  weights[a] = 1 - t;
  weights[b] = t;
}

void blendWeights2D(const std::vector<Vec2>& points, Vec2 value, std::vector<float>& weights) {
  const size_t n = points.size();
  weights.assign(n, 0.0f);
  if (n == 0) return;
  if (n == 1 || !std::isfinite(value.x) || !std::isfinite(value.y)) {
    weights[0] = 1;
    return;
  }
  float total = 0;
  for (size_t i = 0; i < n; ++i) {
    const Vec2 toValue = value - points[i];
    float h = 1;
    // Once h reaches 0 no other point can raise it, so the scan stops.
    for (size_t j = 0; j < n && h > 0; ++j) {
      if (j == i) continue;
      const Vec2 edge = points[j] - points[i];
      const float lengthSquared = edge.x * edge.x + edge.y * edge.y;
      const float along = (toValue.x * edge.x + toValue.y * edge.y) / lengthSquared;
      h = std::min(h, clamp01(1 - along));
    }
    weights[i] = h;
    total += h;
  }
  if (total <= 0) {
    // Cannot happen for distinct points (the nearest one always keeps some weight), but a
    // degenerate layout must still give a pose.
    std::fill(weights.begin(), weights.end(), 0.0f);
    weights[0] = 1;
    return;
  }
  for (float& w : weights) w /= total;
}

}  // namespace rr
