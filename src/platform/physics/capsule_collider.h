#pragma once
// A capsule around `center`: `height` is the full length including both caps (a height
// below 2 * radius gives a sphere), along the object's X, Y or Z axis (`direction`).
#include "physics/collider.h"

namespace rr {

enum class CapsuleDirection { X = 0, Y = 1, Z = 2 };

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  CapsuleDirection direction = CapsuleDirection::Y;

  btCollisionShape* createShape(Vec3 scale) const override;
  float volume(Vec3 scale) const override;
  void shapeKey(std::vector<float>& out) const override;
};

}  // namespace rr
