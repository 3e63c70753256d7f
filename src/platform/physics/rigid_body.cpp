/*
 * Carries script-side control of a body over to Bullet. While `state_` is set, velocities, forces
 * and torques go straight to the Bullet body; without it, velocities wait in the pending fields,
 * forces are dropped and moves write the transform. Enabling joins the current physics world, and
 * disabling or destruction leaves it through `world_`. Move requests on a body in the world only
 * store a target in `state_`, with position and rotation sharing one flag.
 */
#include "physics/rigid_body.h"

#include "physics/bullet_convert.h"
#include "physics/physics_world.h"
#include "physics/world_impl.h"
#include "scene/reflection.h"

namespace rr {

RR_ENUM(ForceMode, {{"Force", ForceMode::Force},
                    {"Acceleration", ForceMode::Acceleration},
                    {"Impulse", ForceMode::Impulse},
                    {"VelocityChange", ForceMode::VelocityChange}});

// The last three names are unions of the single-axis flags: FreezePosition is 2 | 4 | 8 = 14,
// FreezeRotation is 16 | 32 | 64 = 112, and FreezeAll is 14 | 112 = 126.
RR_ENUM(BodyConstraints, {{"None", BodyConstraints::None},
                          {"FreezePositionX", BodyConstraints::FreezePositionX},
                          {"FreezePositionY", BodyConstraints::FreezePositionY},
                          {"FreezePositionZ", BodyConstraints::FreezePositionZ},
                          {"FreezeRotationX", BodyConstraints::FreezeRotationX},
                          {"FreezeRotationY", BodyConstraints::FreezeRotationY},
                          {"FreezeRotationZ", BodyConstraints::FreezeRotationZ},
                          {"FreezePosition", BodyConstraints::FreezePosition},
                          {"FreezeRotation", BodyConstraints::FreezeRotation},
                          {"FreezeAll", BodyConstraints::FreezeAll}});

RR_REFLECT(RigidBody) {
  t.field("mass", &RigidBody::mass);
  t.field("drag", &RigidBody::drag);
  t.field("angularDrag", &RigidBody::angularDrag);
  t.field("useGravity", &RigidBody::useGravity);
  t.field("isKinematic", &RigidBody::isKinematic);
  t.field("constraints", &RigidBody::constraints);
  t.field("maxAngularVelocity", &RigidBody::maxAngularVelocity);
}

// Leaves the world while the members are still alive, so remove() is handed a whole RigidBody.
RigidBody::~RigidBody() {
  if (world_) world_->remove(*this);
}

void RigidBody::onEnabled() {
  if (PhysicsWorld* w = PhysicsWorld::currentOrNull()) w->add(*this);
}

void RigidBody::onDisabled() {
  if (world_) world_->remove(*this);
}

namespace {

// Effective mass of a body for the velocity-change modes: 0 when it cannot be pushed.
float massOf(const btRigidBody& rb) { return rb.getInvMass() > 0 ? 1 / rb.getInvMass() : 0; }

// Multiplies `w` by the world-space inertia tensor, so that Bullet's own multiplication by the
// inverse gives `w` back as the change in spin. Unrotated, with inverse inertia (0.5, 1, 0), a `w`
// of (2, 2, 2) becomes (4, 2, 0).
btVector3 inertiaTimes(const btRigidBody& rb, const btVector3& w) {
  if (rb.getInvMass() <= 0) return btVector3(0, 0, 0);
  const btVector3 inv = rb.getInvInertiaDiagLocal();
  const btMatrix3x3& r = rb.getWorldTransform().getBasis();
  // A vector on the left of a btMatrix3x3 is multiplied by the transpose, which undoes a rotation;
  // `r * local` turns the result back to world axes.
  btVector3 local = w * r;  // into the principal frame
  // Zero inverse inertia means the axis cannot turn, so it gets no torque instead of a division by
  // zero.
  for (int i = 0; i < 3; ++i) local[i] = inv[i] > 0 ? local[i] / inv[i] : 0;
  return r * local;
}

}  // namespace

Vec3 RigidBody::velocity() const { return state_ ? fromBt(state_->rb->getLinearVelocity()) : pendingVelocity_; }

void RigidBody::setVelocity(Vec3 v) {
  // A NaN or infinity is ignored and the old velocity stays.
  if (!isFinite(v)) return;
  if (state_)
    state_->rb->setLinearVelocity(toBt(v));
  else
    pendingVelocity_ = v;
}

Vec3 RigidBody::angularVelocity() const {
  return state_ ? fromBt(state_->rb->getAngularVelocity()) : pendingAngularVelocity_;
}

void RigidBody::setAngularVelocity(Vec3 w) {
  if (!isFinite(w)) return;
  if (state_)
    state_->rb->setAngularVelocity(toBt(w));
  else
    pendingAngularVelocity_ = w;
}

Vec3 RigidBody::pointVelocity(Vec3 p) const {
  // Outside a world there is no centre of mass, so the spin is taken about the object's position:
  // spin (0, 0, 2) at a point 3 along x adds (0, 6, 0).
  if (!state_) return pendingVelocity_ + cross(pendingAngularVelocity_, p - position());
  const btRigidBody& rb = *state_->rb;
  // Despite its name, the Bullet call wants the offset from the centre of mass in world axes, so
  // no rotation is undone here.
  return fromBt(rb.getVelocityInLocalPoint(toBt(p) - rb.getCenterOfMassPosition()));
}

void RigidBody::addForce(Vec3 f, ForceMode mode) {
  // Unlike velocities, a force given outside a world is not kept for later.
  if (!state_ || !isFinite(f)) return;
  btRigidBody& rb = *state_->rb;
  const btVector3 v = toBt(f);
  switch (mode) {
    case ForceMode::Force: rb.applyCentralForce(v); break;
    // Bullet divides by the mass again, which cancels it: 5 m/s^2 on a 2 kg body is applied as 10
    // N.
    case ForceMode::Acceleration: rb.applyCentralForce(v * massOf(rb)); break;
    case ForceMode::Impulse: rb.applyCentralImpulse(v); break;
    case ForceMode::VelocityChange: rb.applyCentralImpulse(v * massOf(rb)); break;
  }
}

void RigidBody::addTorque(Vec3 t, ForceMode mode) {
  if (!state_ || !isFinite(t)) return;
  btRigidBody& rb = *state_->rb;
  const btVector3 v = toBt(t);
  switch (mode) {
    case ForceMode::Force: rb.applyTorque(v); break;
    case ForceMode::Acceleration: rb.applyTorque(inertiaTimes(rb, v)); break;
    case ForceMode::Impulse: rb.applyTorqueImpulse(v); break;
    case ForceMode::VelocityChange: rb.applyTorqueImpulse(inertiaTimes(rb, v)); break;
  }
}

void RigidBody::addForceAtPosition(Vec3 f, Vec3 p, ForceMode mode) {
  if (!state_ || !isFinite(f) || !isFinite(p)) return;
  btRigidBody& rb = *state_->rb;
  const btVector3 rel = toBt(p) - rb.getCenterOfMassPosition();
  btVector3 v = toBt(f);
  // Only the push is made independent of mass; the spin from the lever arm `rel` still goes
  // through the body's inertia.
  if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) v *= massOf(rb);
  if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
    rb.applyForce(v, rel);
  else
    rb.applyImpulse(v, rel);
}

void RigidBody::addRelativeForce(Vec3 f, ForceMode mode) { addForce(rotation() * f, mode); }

Vec3 RigidBody::position() const { return transform().position(); }
Quat RigidBody::rotation() const { return transform().rotation(); }

Vec3 RigidBody::worldCenterOfMass() const {
  return state_ ? fromBt(state_->rb->getCenterOfMassPosition()) : position();
}

void RigidBody::movePosition(Vec3 p) {
  if (!isFinite(p)) return;
  if (!state_) {
    transform().setPosition(p);
    return;
  }
  // The first request fills in the other half of the target with the present pose, so a move alone
  // does not turn the body. A later moveRotation() finds the flag set and keeps the position asked
  // for here.
  if (!state_->hasMoveTarget) state_->moveRotation = rotation();
  ++gMoveRequests;
  state_->movePosition = p;
  state_->hasMoveTarget = true;
}

void RigidBody::moveRotation(Quat q) {
  if (!state_) {
    transform().setRotation(q);
    return;
  }
  if (!state_->hasMoveTarget) state_->movePosition = position();
  ++gMoveRequests;
  state_->moveRotation = q.normalized();
  state_->hasMoveTarget = true;
}

}  // namespace rr
