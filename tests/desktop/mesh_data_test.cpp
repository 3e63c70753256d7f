#include "desktop/mesh_data.h"

#include "desktop/mat4.h"

#include <gtest/gtest.h>

#include <string>

namespace rr {
namespace {

// The renderer skips the faces of a closed shape turned away from the eye, so every
// triangle must face out of its shape: one turned inwards would vanish from view.
TEST(MeshData, ClosedShapesFaceOutEverywhere) {
  struct Case {
    std::string name;
    MeshData mesh;
  };
  const Case cases[] = {{"box", makeBox()},
                        {"sphere", makeSphere()},
                        {"capsule", makeCapsule(0.1f, 0.6f)},
                        {"capsule as short as a ball", makeCapsule(0.25f, 0.5f)},
                        {"coarse sphere", makeSphere(4, 6)},
                        {"sphere at the coarsest cut", makeSphere(roundCut(kRoundLevels - 1).rings * 2, roundCut(kRoundLevels - 1).segments)},
                        {"capsule at the coarsest cut", makeCapsule(0.1f, 0.6f, roundCut(kRoundLevels - 1).rings, roundCut(kRoundLevels - 1).segments)}};
  for (const Case& c : cases) {
    const MeshData& m = c.mesh;
    ASSERT_FALSE(m.indices.empty()) << c.name;
    ASSERT_EQ(m.indices.size() % 3, 0u) << c.name;
    auto vertex = [&](uint32_t i) { return Vec3{m.vertices[i * 6], m.vertices[i * 6 + 1], m.vertices[i * 6 + 2]}; };
    int faces = 0;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
      Vec3 a = vertex(m.indices[t]), b = vertex(m.indices[t + 1]), c3 = vertex(m.indices[t + 2]);
      Vec3 n = cross(b - a, c3 - a);
      if (n.length() < 1e-6f) continue;  // the poles' folded corners cover nothing
      ++faces;
      // All shapes are centred and convex: outwards is away from the middle.
      Vec3 centre = (a + b + c3) * (1.0f / 3.0f);
      EXPECT_GT(dot(n, centre), 0.0f) << c.name << ": triangle " << t / 3 << " faces inwards";
    }
    EXPECT_GT(faces, 0) << c.name;
  }
}

// Far shapes are cut coarser, never so coarse that their outline strays half a pixel;
// a shape growing on screen only ever gets finer, and each coarser cut has fewer triangles.
TEST(MeshData, RoundShapesAreCutByHowLargeTheyShow) {
  EXPECT_EQ(roundLevel(400), 0) << "a shape filling the screen gets the finest cut";
  EXPECT_EQ(roundLevel(0.5f), kRoundLevels - 1) << "a speck gets the coarsest";
  int last = kRoundLevels - 1;
  for (float pixels = 0.25f; pixels < 400; pixels *= 1.05f) {
    const int level = roundLevel(pixels);
    EXPECT_LE(level, last) << pixels << " px";
    if (level > 0) {
      EXPECT_LE(pixels * outlineError(roundCut(level)), 0.5f) << pixels << " px";
    }
    last = level;
  }
  for (int level = 1; level < kRoundLevels; ++level) {
    const RoundCut finer = roundCut(level - 1), coarser = roundCut(level);
    EXPECT_LT(makeCapsule(0.1f, 0.6f, coarser.rings, coarser.segments).indices.size(),
              makeCapsule(0.1f, 0.6f, finer.rings, finer.segments).indices.size())
        << level;
  }
}

// A mirroring scale turns a shape's corners round, so its back faces are then the other
// winding; the eye's own Z mirror must count too.
TEST(MeshData, MirroringMatricesAreToldApart) {
  struct Case {
    const char* name;
    Mat4 m;
    bool mirrors;
  };
  const Quat turn = Quat::euler(30, 70, -20);
  const Case cases[] = {
      {"identity", Mat4::identity(), false},
      {"turned and moved", Mat4::trs({3, -2, 9}, turn, Vec3::one()), false},
      {"squashed", Mat4::scaling({0.2f, 3, 1}), false},
      {"one axis negative", Mat4::scaling({-1, 1, 1}), true},
      {"two axes negative", Mat4::trs({1, 1, 1}, turn, {-1, -2, 1}), false},
      {"three axes negative", Mat4::scaling({-1, -1, -1}), true},
      {"the eye's view", Mat4::view({0, 2, -5}, turn), true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.m.linearDeterminant() < 0, c.mirrors) << c.name;
}

}  // namespace
}  // namespace rr
