#pragma once
// How blend trees share their weight among their motions.
//
// 1D: motions sit at increasing thresholds on one parameter; a value between two
// neighbours blends those two linearly, a value beyond either end gives that end alone.
//
// 2D: motions sit at points on the plane of two parameters; weights follow gradient band
// interpolation (Johansen, "Automated Semi-Procedural Animation for Character Locomotion",
// 2009, the scheme behind freeform cartesian blend trees). Each motion i gets
//   h_i(p) = min over j != i of  clamp01(1 - (p - p_i).(p_j - p_i) / |p_j - p_i|^2)
// and the weights are h normalised to sum to 1. At a motion's own point it alone has
// weight; between neighbours the two share it; outside the points the nearest edge holds,
// so values past the samples are clamped rather than extrapolated.
#include <vector>

#include "core/math.h"

namespace rr {

// `thresholds` increase. Writes one weight per threshold into `weights` (summing to 1).
void blendWeights1D(const std::vector<float>& thresholds, float value, std::vector<float>& weights);
// `points` are distinct. Writes one weight per point into `weights` (summing to 1).
void blendWeights2D(const std::vector<Vec2>& points, Vec2 value, std::vector<float>& weights);

}  // namespace rr
