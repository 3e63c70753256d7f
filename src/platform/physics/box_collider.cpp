/*
 * Builds a Bullet box from full extents and a scale, and reports its volume and the values its
 * shape depends on.
 */
#include "physics/box_collider.h"

#include <cmath>

#include "physics/bullet_convert.h"
#include "scene/reflection.h"

namespace rr {

RR_REFLECT(BoxCollider) {
  t.base<Collider>();
  t.field("size", &BoxCollider::size);
}

btCollisionShape* BoxCollider::createShape(Vec3 s) const {
  // Bullet takes half extents, so size (2, 1, 1) at scale 1 becomes (1, 0.5, 0.5); a negative size
  // counts as positive.
  Vec3 half = scale(Vec3{std::fabs(size.x), std::fabs(size.y), std::fabs(size.z)}, s) * 0.5f;
  // Bullet keeps its collision margin inside the box; below twice that it would bulge.
  const float floor = 0.005f;
  half = {std::max(half.x, floor), std::max(half.y, floor), std::max(half.z, floor)};
  auto* box = new btBoxShape(toBt(half));
  // A half extent of 0.005 gets a margin of 0.0025 instead of 0.04.
  box->setMargin(std::min({0.04f, half.x * 0.5f, half.y * 0.5f, half.z * 0.5f}));
  return box;
}

float BoxCollider::volume(Vec3 s) const {
  Vec3 v = scale(size, s);
  return std::fabs(v.x * v.y * v.z);
}

void BoxCollider::shapeKey(std::vector<float>& out) const {
  out.insert(out.end(), {size.x, size.y, size.z});
}

}  // namespace rr
