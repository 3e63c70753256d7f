#pragma once
// A sphere of `radius` around `center`; scaled by the largest axis of the object's scale.
#include "physics/collider.h"

namespace rr {

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;

  btCollisionShape* createShape(Vec3 scale) const override;
  float volume(Vec3 scale) const override;
  void shapeKey(std::vector<float>& out) const override;
};

}  // namespace rr
