/*
 * Turns an asset mesh or inline vertex and triangle lists into a static Bullet triangle shape.
 * createShape and resolvedMesh decide which data is used, and shapeKey flattens the same inputs
 * into floats, so that a changed key tells the world to build the shape again.
 */
#include "physics/mesh_collider.h"

#include <cmath>
#include <memory>

#include "core/log.h"
#include "physics/bullet_convert.h"
#include "scene/reflection.h"

namespace rr {

RR_REFLECT(MeshCollider) {
  t.base<Collider>();
  t.field("mesh", &MeshCollider::mesh);
  t.field("vertices", &MeshCollider::vertices);
  t.field("triangles", &MeshCollider::triangles);
}

namespace {

// Bullet's mesh shape only points at its triangles; this one owns them.
struct MeshHolder {
  std::unique_ptr<btTriangleMesh> triangles = std::make_unique<btTriangleMesh>();
};
// The holder is the first base, so the triangles exist before Bullet's shape reads them and are
// freed after it.
struct OwnedMeshShape : MeshHolder, btBvhTriangleMeshShape {
  explicit OwnedMeshShape(std::unique_ptr<btTriangleMesh> m)
      : MeshHolder{std::move(m)}, btBvhTriangleMeshShape(MeshHolder::triangles.get(), true) {}
};

}  // namespace

TriangleMesh MeshCollider::resolvedMesh() const {
  if (!mesh.empty()) {
    if (auto m = mesh.get()) return *m;
    // A named asset that gives no mesh ends here: the inline data is not a fallback for it.
    return {};
  }
  TriangleMesh inline_;
  inline_.vertices = vertices;
  inline_.triangles = triangles;
  if (std::string e = inline_.check(); !e.empty()) {
    Log::warning("MeshCollider on \"" + object().path() + "\": " + e);
    return {};
  }
  return inline_;
}

btCollisionShape* MeshCollider::createShape(Vec3 s) const {
  TriangleMesh m = resolvedMesh();
  auto tris = std::make_unique<btTriangleMesh>();
  // Seven indices make two triangles; the odd one at the end is skipped.
  for (size_t i = 0; i + 2 < m.triangles.size(); i += 3) {
    btVector3 a = toBt(scale(m.vertices[static_cast<size_t>(m.triangles[i])], s));
    btVector3 b = toBt(scale(m.vertices[static_cast<size_t>(m.triangles[i + 1])], s));
    btVector3 c = toBt(scale(m.vertices[static_cast<size_t>(m.triangles[i + 2])], s));
    if ((b - a).cross(c - a).length2() < 1e-12f) continue;  // degenerate
    tris->addTriangle(a, b, c);
  }
  // With no usable triangle the caller gets null and must do without a shape.
  if (tris->getNumTriangles() == 0) return nullptr;
  return new OwnedMeshShape(std::move(tris));
}

// Zero keeps a mesh from taking a share of a body's mass.
float MeshCollider::volume(Vec3) const { return 0; }

void MeshCollider::shapeKey(std::vector<float>& out) const {
  // The asset path counts through its length and characters; inline data by value.
  for (char ch : mesh.path()) out.push_back(static_cast<float>(ch));
  out.push_back(-1);
  for (const Vec3& v : vertices) out.insert(out.end(), {v.x, v.y, v.z});
  out.push_back(-1);
  for (int i : triangles) out.push_back(static_cast<float>(i));
}

}  // namespace rr
