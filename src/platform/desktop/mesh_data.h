#pragma once
// Triangle meshes the renderer draws: unit primitives and capsules, built on the CPU.
// The closed shapes (box, sphere, capsule) order every triangle's corners a, b, c so that
// cross(b - a, c - a) points out of the shape: the renderer skips the faces turned away
// from the eye, which a closed shape always hides behind its others.
#include <cstdint>
#include <vector>

#include "core/math.h"

namespace rr {

struct MeshData {
  std::vector<float> vertices;  // x, y, z, nx, ny, nz per vertex
  std::vector<uint32_t> indices;

  void add(Vec3 p, Vec3 n);
};

// How finely a round shape is cut: rings from a pole to the equator, and segments round.
struct RoundCut {
  int rings;
  int segments;
};
// The cuts from fine to coarse, and the coarsest whose outline stays within half a pixel
// of the true one for a shape whose radius shows as `pixels` on screen (far limbs and
// sparks need a fraction of a near head's triangles).
constexpr int kRoundLevels = 3;
RoundCut roundCut(int level);
int roundLevel(float pixels);
// The farthest the cut's outline strays from the true circle, as a share of the radius.
float outlineError(RoundCut cut);

MeshData makeBox();                                       // 1 x 1 x 1, centred
MeshData makeSphere(int rings = 16, int segments = 24);   // radius 0.5
// Along Y: total height `height` (at least 2 * radius), centred.
MeshData makeCapsule(float radius, float height, int rings = 8, int segments = 20);
// Flat-shaded triangles from positions and indices (static meshes).
MeshData makeFlat(const std::vector<Vec3>& positions, const std::vector<uint32_t>& indices);

}  // namespace rr
