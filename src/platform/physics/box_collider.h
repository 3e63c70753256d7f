#pragma once
// A box of `size` (full extents, object space) around `center`.
#include "physics/collider.h"

namespace rr {

class BoxCollider : public Collider {
 public:
  Vec3 size = Vec3::one();

  btCollisionShape* createShape(Vec3 scale) const override;
  float volume(Vec3 scale) const override;
  void shapeKey(std::vector<float>& out) const override;
};

}  // namespace rr
