/*
 * Builds the Bullet sphere and its volume from one scaled radius, so the two agree.
 */
#include "physics/sphere_collider.h"

#include <algorithm>
#include <cmath>

#include "physics/bullet_convert.h"
#include "scene/reflection.h"

namespace rr {

RR_REFLECT(SphereCollider) {
  t.base<Collider>();
  t.field("radius", &SphereCollider::radius);
}

namespace {
// The sign of `r` is dropped and the result kept to at least 0.001: -0.5 at scale (1, 2, 3) gives
// 1.5.
float scaledRadius(float r, Vec3 s) { return std::max(std::fabs(r) * std::max({s.x, s.y, s.z}), 1e-3f); }
}  // namespace

btCollisionShape* SphereCollider::createShape(Vec3 s) const { return new btSphereShape(scaledRadius(radius, s)); }

float SphereCollider::volume(Vec3 s) const {
  const float r = scaledRadius(radius, s);
  return 4.0f / 3.0f * kPi * r * r * r;
}

void SphereCollider::shapeKey(std::vector<float>& out) const { out.push_back(radius); }

}  // namespace rr
