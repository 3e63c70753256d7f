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

MeshData makeBox();                                       // 1 x 1 x 1, centred
MeshData makeSphere(int rings = 16, int segments = 24);   // radius 0.5
// Along Y: total height `height` (at least 2 * radius), centred.
MeshData makeCapsule(float radius, float height, int rings = 8, int segments = 20);
// Flat-shaded triangles from positions and indices (static meshes).
MeshData makeFlat(const std::vector<Vec3>& positions, const std::vector<uint32_t>& indices);

}  // namespace rr
