#pragma once
// A static triangle mesh: from a mesh asset (`mesh`) or, when that is empty, from the
// inline `vertices` and `triangles`. Meant for level geometry: under a non-kinematic
// RigidBody it is left out of the world with a warning (concave shapes cannot be dynamic).
#include <vector>

#include "physics/collider.h"
#include "physics/triangle_mesh.h"
#include "scene/asset_ref.h"

namespace rr {

class MeshCollider : public Collider {
 public:
  AssetRef<TriangleMesh> mesh;
  std::vector<Vec3> vertices;
  std::vector<int> triangles;

  // The mesh in use (asset or inline), nullptr-free: empty when neither is usable.
  TriangleMesh resolvedMesh() const;

  btCollisionShape* createShape(Vec3 scale) const override;
  float volume(Vec3 scale) const override;
  void shapeKey(std::vector<float>& out) const override;
  bool concave() const override { return true; }
};

}  // namespace rr
