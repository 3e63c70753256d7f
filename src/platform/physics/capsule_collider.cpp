/*
 * Reduces the capsule to a scaled radius and straight length, which the Bullet shape and the
 * volume share.
 */
#include "physics/capsule_collider.h"

#include <algorithm>
#include <cmath>

#include "physics/bullet_convert.h"
#include "scene/reflection.h"

namespace rr {

RR_ENUM(CapsuleDirection, {{"X", CapsuleDirection::X}, {"Y", CapsuleDirection::Y}, {"Z", CapsuleDirection::Z}});

RR_REFLECT(CapsuleCollider) {
  t.base<Collider>();
  t.field("radius", &CapsuleCollider::radius);
  t.field("height", &CapsuleCollider::height);
  t.field("direction", &CapsuleCollider::direction);
}

namespace {

// Radius and length of the straight part after scaling.
std::pair<float, float> dimensions(const CapsuleCollider& c, Vec3 s) {
  const float axis[3] = {s.x, s.y, s.z};
  // Keeps the index inside axis whatever value direction holds.
  const int d = std::clamp(static_cast<int>(c.direction), 0, 2);
  float across = 0;
  for (int i = 0; i < 3; ++i)
    if (i != d) across = std::max(across, axis[i]);
  // The larger cross-axis scale widens the capsule: along Y, scale (2, 3, 1) turns radius 0.5 into
  // 1, height 2 into 6 and leaves a straight part of 4.
  const float r = std::max(std::fabs(c.radius) * across, 1e-3f);
  const float length = std::fabs(c.height) * axis[d];
  return {r, std::max(0.0f, length - 2 * r)};
}

}  // namespace

btCollisionShape* CapsuleCollider::createShape(Vec3 s) const {
  auto [r, straight] = dimensions(*this, s);
  // Happens once 2 * r reaches the scaled height, as with height 1 and radius 0.5.
  if (straight <= 0) return new btSphereShape(r);
  switch (direction) {
    case CapsuleDirection::X: return new btCapsuleShapeX(r, straight);
    case CapsuleDirection::Z: return new btCapsuleShapeZ(r, straight);
    default: return new btCapsuleShape(r, straight);
  }
}

float CapsuleCollider::volume(Vec3 s) const {
  auto [r, straight] = dimensions(*this, s);
  // The two caps make one sphere, so this also holds when straight is 0.
  return kPi * r * r * (straight + 4.0f / 3.0f * r);
}

void CapsuleCollider::shapeKey(std::vector<float>& out) const {
  out.insert(out.end(), {radius, height, static_cast<float>(direction)});
}

}  // namespace rr
