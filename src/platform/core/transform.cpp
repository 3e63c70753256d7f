#include "core/transform.h"

#include <algorithm>

#include "core/object.h"

namespace rr {

// Folded down from the root in one pass up the chain: asking the parent for its position,
// rotation and scale one after the other would ask its parent three times, and so on up,
// which deep limbs paid for on every query. The same products in the same order.
const Transform::WorldPose& Transform::world() const {
  if (worldKnown()) return world_;
  const Transform* p = parent();
  if (!p) {
    world_ = {localPosition_, localRotation_, localScale_, writtenAt_};
  } else {
    const WorldPose& w = p->world();
    world_ = {w.position + w.rotation * scale(w.scale, localPosition_), w.rotation * localRotation_,
              scale(w.scale, localScale_), std::max(writtenAt_, w.chainWrittenAt)};
  }
  worldAt_ = poseEpoch_;
  worldDirty_ = false;
  return world_;
}

void Transform::written() {
  ++version_;
  writtenAt_ = ++writesEverywhere_;
  forgetWorldBelow();
  for (Object* o = owner_->parent(); o; o = o->parent()) o->transform().writtenBelowAt_ = writtenAt_;
}

void Transform::forgetWorldBelow() {
  if (!worldKnown()) return;
  worldDirty_ = true;
  for (Object* child : owner_->children()) child->transform().forgetWorldBelow();
}

Transform* Transform::parent() const {
  Object* p = owner_->parent();
  return p ? &p->transform() : nullptr;
}

void Transform::setLocalPosition(Vec3 p) {
  localPosition_ = p;
  written();
}

void Transform::setLocalRotation(Quat q) {
  localRotation_ = q.normalized();
  written();
}

void Transform::setLocalScale(Vec3 s) {
  localScale_ = s;
  written();
  ++scaleWritesEverywhere_;
}

uint64_t Transform::chainWrittenAt() const { return world().chainWrittenAt; }

Vec3 Transform::position() const { return world().position; }

Quat Transform::rotation() const { return world().rotation; }

Vec3 Transform::lossyScale() const { return world().scale; }

Vec3 Transform::transformPoint(Vec3 local) const {
  const WorldPose& w = world();
  return w.position + w.rotation * scale(w.scale, local);
}

Vec3 Transform::inverseTransformPoint(Vec3 point) const {
  const WorldPose& w = world();
  Vec3 s = w.scale;
  Vec3 v = w.rotation.inverse() * (point - w.position);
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
