/*
 * Puts a collider into the current physics world when enabled and takes it out when disabled or
 * destroyed, going through the stored world_ for removal rather than looking up the current world
 * again.
 */
#include "physics/collider.h"

#include "physics/physics_world.h"
#include "physics/rigid_body.h"
#include "physics/world_impl.h"
#include "scene/reflection.h"

namespace rr {

RR_REFLECT(Collider) {
  t.field("isTrigger", &Collider::isTrigger);
  t.field("center", &Collider::center);
  t.field("friction", &Collider::friction);
  t.field("bounciness", &Collider::bounciness);
}

Collider::~Collider() {
  if (world_) world_->remove(*this);
}

void Collider::onEnabled() {
  if (PhysicsWorld* w = PhysicsWorld::currentOrNull()) w->add(*this);
}

void Collider::onDisabled() {
  if (world_) world_->remove(*this);
}

RigidBody* Collider::attachedRigidBody() const {
  if (!state_) return nullptr;
  // own is consulted only when body is null, and may itself have no body.
  if (state_->body) return state_->body->component;
  if (state_->own && state_->own->body) return state_->own->body->component;
  return nullptr;
}

}  // namespace rr
