#include "desktop/mesh_data.h"

#include <algorithm>
#include <cmath>

namespace rr {

void MeshData::add(Vec3 p, Vec3 n) {
  vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
}

MeshData makeBox() {
  MeshData m;
  const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vec3& n : normals) {
    Vec3 u = std::fabs(n.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    Vec3 v = cross(n, u);
    uint32_t base = static_cast<uint32_t>(m.vertices.size() / 6);
    Vec3 c = n * 0.5f;
    m.add(c - u * 0.5f - v * 0.5f, n);
    m.add(c + u * 0.5f - v * 0.5f, n);
    m.add(c + u * 0.5f + v * 0.5f, n);
    m.add(c - u * 0.5f + v * 0.5f, n);
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  return m;
}

namespace {

// Rings from the north pole (y = +1) to the south pole; `stretch` moves the upper
// hemisphere up and the lower one down, which turns a sphere into a capsule.
MeshData roundShape(float radius, float stretch, int rings, int segments) {
  MeshData m;
  int total = rings * 2;  // rings per hemisphere, twice
  for (int r = 0; r <= total; ++r) {
    float phi = kPi * static_cast<float>(r) / static_cast<float>(total);
    float y = std::cos(phi), s = std::sin(phi);
    float offset = r <= rings ? stretch : -stretch;
    for (int g = 0; g <= segments; ++g) {
      float theta = 2 * kPi * static_cast<float>(g) / static_cast<float>(segments);
      Vec3 n{s * std::cos(theta), y, s * std::sin(theta)};
      m.add(n * radius + Vec3{0, offset, 0}, n);
    }
    // Duplicate the equator so the straight part has its own ring.
    if (r == rings && stretch > 0) {
      for (int g = 0; g <= segments; ++g) {
        float theta = 2 * kPi * static_cast<float>(g) / static_cast<float>(segments);
        Vec3 n{std::cos(theta), 0, std::sin(theta)};
        m.add(n * radius + Vec3{0, -stretch, 0}, n);
      }
    }
  }
  int ringCount = total + 1 + (stretch > 0 ? 1 : 0);
  uint32_t stride = static_cast<uint32_t>(segments + 1);
  for (int r = 0; r < ringCount - 1; ++r)
    for (int g = 0; g < segments; ++g) {
      uint32_t a = static_cast<uint32_t>(r) * stride + static_cast<uint32_t>(g), b = a + stride;
      m.indices.insert(m.indices.end(), {a, a + 1, b, a + 1, b + 1, b});
    }
  return m;
}

}  // namespace

MeshData makeSphere(int rings, int segments) { return roundShape(0.5f, 0, rings / 2, segments); }

MeshData makeCapsule(float radius, float height, int rings, int segments) {
  float half = std::max(0.0f, height * 0.5f - radius);
  return roundShape(radius, half, rings, segments);
}

MeshData makeFlat(const std::vector<Vec3>& positions, const std::vector<uint32_t>& indices) {
  MeshData m;
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    if (indices[i] >= positions.size() || indices[i + 1] >= positions.size() || indices[i + 2] >= positions.size())
      continue;
    Vec3 a = positions[indices[i]], b = positions[indices[i + 1]], c = positions[indices[i + 2]];
    Vec3 n = cross(b - a, c - a).normalized();
    uint32_t base = static_cast<uint32_t>(m.vertices.size() / 6);
    m.add(a, n);
    m.add(b, n);
    m.add(c, n);
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
  }
  return m;
}

namespace {
constexpr RoundCut kCuts[kRoundLevels] = {{8, 24}, {4, 16}, {3, 10}};
constexpr float kMostPixels = 0.5f;
}  // namespace

RoundCut roundCut(int level) { return kCuts[std::clamp(level, 0, kRoundLevels - 1)]; }

float outlineError(RoundCut cut) {
  // A chord's middle lies short of the circle by 1 - cos(half its angle); round the
  // equator the angle is 2 pi / segments, from pole to equator pi / 2 / rings.
  const float round = 1 - std::cos(kPi / static_cast<float>(cut.segments));
  const float along = 1 - std::cos(kPi / 4 / static_cast<float>(cut.rings));
  return std::max(round, along);
}

int roundLevel(float pixels) {
  int level = 0;
  while (level + 1 < kRoundLevels && pixels * outlineError(kCuts[level + 1]) <= kMostPixels) ++level;
  return level;
}

}  // namespace rr
