#include "core/transform.h"

#include <algorithm>

#include "core/object.h"

namespace rr {

namespace {

struct WorldPose {
  Vec3 position;
  Quat rotation;
  Vec3 scale;
};

// Folded down from the root in one pass up the chain: asking the parent for its position,
// rotation and scale one after the other would ask its parent three times, and so on up,
// which deep limbs paid for on every query. The same products in the same order.
WorldPose worldPose(const Transform& t) {
  const Transform* p = t.parent();
  if (!p) return {t.localPosition(), t.localRotation(), t.localScale()};
  const WorldPose w = worldPose(*p);
  return {w.position + w.rotation * scale(w.scale, t.localPosition()), w.rotation * t.localRotation(),
          scale(w.scale, t.localScale())};
}

}  // namespace

Transform* Transform::parent() const {
  Object* p = owner_->parent();
  return p ? &p->transform() : nullptr;
}

void Transform::setLocalPosition(Vec3 p) {
  localPosition_ = p;
  ++version_;
  writtenAt_ = ++writesEverywhere_;
}

void Transform::setLocalRotation(Quat q) {
  localRotation_ = q.normalized();
  ++version_;
  writtenAt_ = ++writesEverywhere_;
}

void Transform::setLocalScale(Vec3 s) {
  localScale_ = s;
  ++version_;
  writtenAt_ = ++writesEverywhere_;
  ++scaleWritesEverywhere_;
}

uint64_t Transform::chainWrittenAt() const {
  uint64_t latest = writtenAt_;
  for (const Object* o = owner_->parent(); o; o = o->parent()) latest = std::max(latest, o->transform().writtenAt_);
  return latest;
}

Vec3 Transform::position() const {
  const Transform* p = parent();
  return p ? p->transformPoint(localPosition_) : localPosition_;
}

Quat Transform::rotation() const {
  const Transform* p = parent();
  return p ? p->rotation() * localRotation_ : localRotation_;
}

Vec3 Transform::lossyScale() const {
  const Transform* p = parent();
  return p ? scale(p->lossyScale(), localScale_) : localScale_;
}

Vec3 Transform::transformPoint(Vec3 local) const {
  const WorldPose w = worldPose(*this);
  return w.position + w.rotation * scale(w.scale, local);
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
  const WorldPose w = worldPose(*this);
  Vec3 s = w.scale;
  Vec3 v = w.rotation.inverse() * (world - w.position);
  auto div = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : 0.0f; };
  return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}

void Transform::setPosition(Vec3 p) {
  const Transform* parentT = parent();
  setLocalPosition(parentT ? parentT->inverseTransformPoint(p) : p);
}

void Transform::setRotation(Quat q) {
  const Transform* parentT = parent();
  setLocalRotation(parentT ? parentT->rotation().inverse() * q : q);
}

void Transform::setPositionAndRotation(Vec3 p, Quat q) {
  setPosition(p);
  setRotation(q);
}

}  // namespace rr
