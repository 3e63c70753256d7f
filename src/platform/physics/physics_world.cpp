/*
 * Keeps a Bullet world in step with the scene's bodies, colliders and joints. Registering a
 * component only records its state; flushStructure later builds shapes and compounds, syncPosesIn
 * carries poses over, and syncJoints makes the constraints. simulate runs these in that order,
 * steps Bullet, writes poses back, then compares the touching pairs with those of the step before
 * and tells components about the differences. Queries flush and sync poses first too, so they see
 * changes made since the last step. A Proxy behind each Bullet object's user pointer leads from
 * results back to colliders.
 */
#include "physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/log.h"
#include "physics/bullet_convert.h"
#include "physics/collider.h"
#include "physics/configurable_joint.h"
#include "physics/contact.h"
#include "physics/continuous_world.h"
#include "physics/fixed_joint.h"
#include "physics/physics.h"
#include "physics/rigid_body.h"
#include "physics/shape_overlap.h"
#include "physics/world_impl.h"
#include "scene/project.h"

namespace rr {

namespace {

// The newest world made. Each world remembers the one before it in previous_ and puts it back when
// destroyed, so worlds should end in the reverse order of their creation.
PhysicsWorld* gCurrent = nullptr;

// Null for an object without a user pointer, such as the probe sphere a query makes, so callers
// must check the result.
Proxy* proxyOf(const btCollisionObject* o) { return o ? static_cast<Proxy*>(o->getUserPointer()) : nullptr; }

// Friction and bounciness of two surfaces are averaged, which is what level designers
// expect from the numbers they type; Bullet's default multiplies them.
btScalar averagedFriction(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}
btScalar averagedRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}

// A kinematic body counts as moving, and so does a trigger that rides on a body. A static
// collider, or a trigger with no body, does not.
bool isMoving(const Proxy& p) { return p.body != nullptr; }
bool isDynamic(const Proxy& p) { return p.body && !p.body->kinematic; }

// Which pairs Bullet may even consider: the layer matrix, nothing between two static
// things, a body's triggers never see the body itself.
struct PairFilter : btOverlapFilterCallback {
  explicit PairFilter(PhysicsWorld::Impl& impl) : impl(impl) {}
  // Answers once when a pair's boxes begin to overlap, not at each step. That is why a change of
  // layer or matrix must take objects out of the world and put them back.
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const Proxy* a = proxyOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const Proxy* b = proxyOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (!a || !b) return true;
    // A riding trigger carries its body in its proxy, so this comparison also keeps two triggers
    // of one body from seeing each other.
    if (a == b || (a->body && a->body == b->body)) return false;
    if (!isMoving(*a) && !isMoving(*b)) return false;
    const bool trigger = a->kind == Proxy::Kind::Trigger || b->kind == Proxy::Kind::Trigger;
    // Solid pairs need at least one dynamic side: a kinematic lift passing through a wall makes no
    // contact. A trigger is let through, so it does notice a kinematic body.
    if (!trigger && !isDynamic(*a) && !isDynamic(*b)) return false;
    // Row a, bit b: with layers 2 and 5 this tests bit 5 of row 2. The mask with 31 keeps the
    // index and the shift in range. One direction is read, so the two halves of the matrix have to
    // agree.
    return (impl.collides[a->layer & 31] >> (b->layer & 31)) & 1u;
  }
  PhysicsWorld::Impl& impl;
};


// A root object has depth 0 and its child 1; simulate sorts by this to write parents before
// children.
int depthOf(const Object& o) {
  int d = 0;
  for (const Object* p = o.parent(); p; p = p->parent()) ++d;
  return d;
}

// Sizes and volumes use the magnitude of the scale. childFrame keeps the sign, so a mirrored
// object moves its centre offset across but still gets positive extents.
Vec3 absScale(Vec3 s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }

// The key holds all that a built shape and its surface depend on, so a new friction value leads to
// a rebuild just as a new size does. The layer is not in it, since that needs only a fresh look by
// the filter.
void fullKey(ColliderState& state, std::vector<float>& out) {
  const Collider& c = *state.component;
  out.clear();
  c.shapeKey(out);
  // Scales seldom change: the world scale is worked out again only after one did somewhere.
  if (state.scaleSeen != Transform::scaleWritesEverywhere()) {
    state.scale = c.transform().lossyScale();
    state.scaleSeen = Transform::scaleWritesEverywhere();
  }
  const Vec3 s = state.scale;
  const float tail[] = {c.center.x, c.center.y, c.center.z, s.x, s.y, s.z, c.friction, c.bounciness,
                        c.isTrigger ? 1.0f : 0.0f};
  out.insert(out.end(), std::begin(tail), std::end(tail));  // one append: this runs per collider per query
}

// What the flush looks for, one state at a time: fields no longer what the shape was built
// from, a layer other than the one the broadphase filters by, a body switched between
// kinematic and dynamic.
bool keyMoved(ColliderState& state, std::vector<float>& key) {
  fullKey(state, key);
  return !(state.key == key);
}
bool layerMoved(const Proxy& p) { return p.owner->layer() != p.layer; }
bool kinematicMoved(const BodyState& b) { return b.component->isKinematic != b.kinematic; }

}  // namespace

// ---- life -----------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(&engine), impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  // Bullet's default pools hold 4096 contact manifolds and 4096 collision algorithms
  // (4.6 MB, every page written up front, in the menu too). The whole game played through
  // peaks at about 630 manifolds and 940 algorithms; a stress of ten enemies round the
  // player reaches 1500 and 1900, and what is past a pool comes from the heap.
  btDefaultCollisionConstructionInfo pools;
  pools.m_defaultMaxPersistentManifoldPoolSize = 1024;
  pools.m_defaultMaxCollisionAlgorithmPoolSize = 1536;
  // Pool slots have one fixed size, so the dispatcher's largest algorithm has to be counted in or
  // it would not fit a slot.
  pools.m_customCollisionAlgorithmMaxElementSize = TriggerDispatcher::largestAlgorithm();
  m.config = std::make_unique<btDefaultCollisionConfiguration>(pools);
  // The dispatcher asks this to tell triggers from solid objects. Objects without a proxy count as
  // solid.
  m.dispatcher = std::make_unique<TriggerDispatcher>(m.config.get(), [](const btCollisionObject* o) {
    const Proxy* p = proxyOf(o);
    return p && p->kind == Proxy::Kind::Trigger;
  });
  m.broadphase = std::make_unique<btDbvtBroadphase>();
  m.solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  m.world = std::make_unique<ContinuousWorld>(m.dispatcher.get(), m.broadphase.get(), m.solver.get(),
                                                      m.config.get());
  m.world->setGravity(m.gravity);
  // Twice Bullet's default of 10 passes: joints and stacks hold more stiffly, at a higher cost per
  // step.
  m.world->getSolverInfo().m_numIterations = 20;
  m.filter = std::make_unique<PairFilter>(m);
  // The pair cache keeps a bare pointer, so the filter is owned by Impl beside the world that uses
  // it.
  m.world->getPairCache()->setOverlapFilterCallback(m.filter.get());
  // These two are process-wide variables in Bullet, so they apply to every world, not to this one
  // alone.
  gCalculateCombinedFrictionCallback = &averagedFriction;
  gCalculateCombinedRestitutionCallback = &averagedRestitution;

  // The matrix is filled while the world is still empty, so no object has to be filtered a second
  // time.
  useLayerCollisions(Project::current());

  previous_ = gCurrent;
  gCurrent = this;
  engine.addSystem(this);

  // Components that came alive before the world join it now.
  for (Component* c : engine.liveComponents()) {
    if (auto* b = dynamic_cast<RigidBody*>(c)) add(*b);
    if (auto* col = dynamic_cast<Collider*>(c)) add(*col);
    if (auto* j = dynamic_cast<Joint*>(c)) add(*j);
  }
}

// Joints go first because their constraints point at bodies, then colliders, then the bodies that
// carry them. Each remove erases its own entry from the map, which is what ends the loops.
PhysicsWorld::~PhysicsWorld() {
  engine_->removeSystem(this);
  Impl& m = *impl_;
  while (!m.joints.empty()) remove(*m.joints.begin()->second->component);
  while (!m.colliders.empty()) remove(*m.colliders.begin()->second->component);
  while (!m.bodies.empty()) remove(*m.bodies.begin()->second->component);
  // If a newer world is current, it stays so.
  if (gCurrent == this) gCurrent = previous_;
}

PhysicsWorld* PhysicsWorld::currentOrNull() { return gCurrent; }

PhysicsWorld& PhysicsWorld::current() {
  if (!gCurrent) throw std::logic_error("no PhysicsWorld has been created");
  return *gCurrent;
}

Vec3 PhysicsWorld::gravity() const { return fromBt(impl_->gravity); }

// Sets the recorded flag to the opposite of the component's, so that applyBodyFields finds a
// difference on every body and sends it the new vector at the next step.
void PhysicsWorld::setGravity(Vec3 g) {
  impl_->gravity = toBt(g);
  impl_->world->setGravity(impl_->gravity);
  for (auto& [serial, b] : impl_->bodies) b->gravity = !b->component->useGravity;  // re-applied next flush
}

bool PhysicsWorld::layersCollide(int a, int b) const {
  // A layer outside 0 to 31 collides with everything here, while ignoreLayerCollision leaves such
  // a layer alone.
  if (a < 0 || b < 0 || a > 31 || b > 31) return true;
  return (impl_->collides[a] >> b) & 1u;
}

void PhysicsWorld::useLayerCollisions(const Project& project) {
  for (int a = 0; a < 32; ++a) {
    // Bit b of the row is set when the two layers collide: a layer that meets only layers 0 and 2
    // gets the row 5. An unchanged row is skipped, so loading the same matrix again costs no
    // refiltering.
    uint32_t row = 0;
    for (int b = 0; b < 32; ++b)
      if (project.layersCollide(a, b)) row |= 1u << b;
    if (row == impl_->collides[a]) continue;
    impl_->collides[a] = row;
    // Only what is in the world is asked again; an empty world has nothing to re-enter.
    if (!impl_->bodies.empty() || !impl_->colliders.empty()) impl_->filterDirty = true;
  }
}

void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || b < 0 || a > 31 || b > 31) return;
  // Both halves of the matrix are written, because PairFilter reads whichever row belongs to the
  // object Bullet names first.
  if (ignore) {
    impl_->collides[a] &= ~(1u << b);
    impl_->collides[b] &= ~(1u << a);
  } else {
    impl_->collides[a] |= 1u << b;
    impl_->collides[b] |= 1u << a;
  }
  impl_->filterDirty = true;
}

// ---- registration ---------------------------------------------------------------------

namespace {

// The flag makes a second call harmless. The Bullet object itself lives on and can enter again;
// only its pairs and its place in the broadphase are lost.
void leaveWorld(PhysicsWorld::Impl& m, Proxy& p) {
  if (!p.inWorld) return;
  if (p.kind == Proxy::Kind::Body)
    m.world->removeRigidBody(static_cast<btRigidBody*>(p.object.get()));
  else
    m.world->removeCollisionObject(p.object.get());
  p.inWorld = false;
}

// Does nothing for an object already inside, since adding one twice would break Bullet's lists.
// Bullet's own group and mask check plays no part, as the overlap filter set in the constructor
// replaces it.
void enterWorld(PhysicsWorld::Impl& m, Proxy& p) {
  if (p.inWorld || !p.object) return;
  if (p.kind == Proxy::Kind::Body)
    m.world->addRigidBody(static_cast<btRigidBody*>(p.object.get()));
  else
    m.world->addCollisionObject(p.object.get());
  p.inWorld = true;
}

// Forgets pairs with this collider and those whose references have died. As simulate finds leaves
// by looking at the old pairs, a pair dropped here ends without a leave event.
void dropPairsOf(PhysicsWorld::Impl& m, const Collider* c) {
  std::erase_if(m.pairs, [c](const auto& entry) {
    const PairInfo& info = entry.second;
    return info.a.get() == c || info.b.get() == c || !info.a || !info.b;
  });
}

// Constraints leave the world before they are freed, since the world holds bare pointers to them.
// The captured frames stay, so a joint rebuilt later to the same body keeps its anchor.
void dropConstraints(PhysicsWorld::Impl& m, JointState& j) {
  if (j.drive) m.world->removeConstraint(j.drive.get());
  if (j.limits) m.world->removeConstraint(j.limits.get());
  j.drive.reset();
  j.limits.reset();
  j.ownBody = nullptr;
  j.connected = nullptr;
}

}  // namespace

void PhysicsWorld::add(RigidBody& body) {
  // A component already in a world, or one from another engine, is passed over without an error.
  if (body.world_ || &body.engine() != engine_) return;
  Impl& m = *impl_;
  body.world_ = this;
  body.serial_ = m.nextSerial++;
  auto state = std::make_unique<BodyState>();
  BodyState& s = *state;
  s.component = &body;
  s.proxy.kind = Proxy::Kind::Body;
  s.proxy.owner = &body.object();
  s.proxy.body = &s;
  s.proxy.layer = body.object().layer();
  s.principal.setIdentity();
  btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, nullptr, btVector3(0.1f, 0.1f, 0.1f));
  auto rb = std::make_unique<btRigidBody>(info);
  // The pointer stays good because the state lives on the heap: moving its unique_ptr into the map
  // does not move the proxy.
  rb->setUserPointer(&s.proxy);
  // Bodies do not fall asleep, so a velocity or pose set from code takes effect without a wake-up
  // call.
  rb->setActivationState(DISABLE_DEACTIVATION);
  // Gravity is set body by body in applyGravity. Without this flag, Bullet would put the world's
  // gravity on bodies that have useGravity switched off.
  rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  rb->setLinearVelocity(toBt(body.pendingVelocity_));
  rb->setAngularVelocity(toBt(body.pendingAngularVelocity_));
  s.rb = rb.get();
  // The proxy owns the rigid body from here on; s.rb is a typed shortcut to the same object.
  s.proxy.object = std::move(rb);
  body.state_ = &s;
  m.bodies.emplace(body.serial_, std::move(state));
  m.structureDirty = true;
}

// Cuts all links to the body before its state is erased: joints, colliders, pairs and the world
// itself hold bare pointers into it.
void PhysicsWorld::remove(RigidBody& body) {
  if (body.world_ != this) return;
  Impl& m = *impl_;
  BodyState* s = body.state_;
  if (s) {
    // Kept for when it comes back.
    body.pendingVelocity_ = fromBt(s->rb->getLinearVelocity());
    body.pendingAngularVelocity_ = fromBt(s->rb->getAngularVelocity());
    // The joints stay registered without constraints, and syncJoints builds them again once the
    // body is back.
    for (auto& [serial, j] : m.joints)
      if (j->ownBody == &body || j->connected == &body) dropConstraints(m, *j);
    // Colliders outlive their body. Marked dirty, they go at the next flush to a body further up,
    // or become static objects of their own.
    for (auto& [serial, c] : m.colliders) {
      if (c->body == s) {
        c->body = nullptr;
        c->dirty = true;
      }
      if (c->own && c->own->body == s) {
        c->own->body = nullptr;
        c->dirty = true;
      }
    }
    // If these colliders still touch something afterwards, the contact counts as new and sends an
    // enter event again.
    for (Collider* c : s->proxy.children) dropPairsOf(m, c);
    leaveWorld(m, s->proxy);
  }
  body.state_ = nullptr;
  body.world_ = nullptr;
  m.bodies.erase(body.serial_);
  m.structureDirty = true;
}

// No shape is built yet. The stored key starts empty, so the next flush finds it changed and marks
// the collider for building.
void PhysicsWorld::add(Collider& collider) {
  if (collider.world_ || &collider.engine() != engine_) return;
  Impl& m = *impl_;
  collider.world_ = this;
  collider.serial_ = m.nextSerial++;
  auto state = std::make_unique<ColliderState>();
  state->component = &collider;
  collider.state_ = state.get();
  m.colliders.emplace(collider.serial_, std::move(state));
  m.structureDirty = true;
}

void PhysicsWorld::remove(Collider& collider) {
  if (collider.world_ != this) return;
  Impl& m = *impl_;
  if (ColliderState* s = collider.state_) {
    // The body loses a part, so its mass split, centre and inertia have to be worked out anew.
    if (s->body) s->body->dirty = true;
    if (s->own) leaveWorld(m, *s->own);
    // A body compound may still name the shape: rebuild it before Bullet looks again.
    if (s->body) {
      auto& ch = s->body->proxy.children;
      if (std::find(ch.begin(), ch.end(), &collider) != ch.end()) {
        // The shape is freed with the state below while the old compound still points at it. Out
        // of the world and without a shape, the body cannot touch freed memory; the dirty mark
        // brings it back at the next flush.
        leaveWorld(m, s->body->proxy);
        s->body->rb->setCollisionShape(nullptr);
      }
    }
  }
  dropPairsOf(m, &collider);
  collider.state_ = nullptr;
  collider.world_ = nullptr;
  m.colliders.erase(collider.serial_);
  m.structureDirty = true;
}

// Unlike bodies and colliders, a joint does not mark the structure dirty: syncJoints walks all
// joints at each step and picks up new ones itself.
void PhysicsWorld::add(Joint& joint) {
  if (joint.world_ || &joint.engine() != engine_) return;
  Impl& m = *impl_;
  joint.world_ = this;
  joint.serial_ = m.nextSerial++;
  auto state = std::make_unique<JointState>();
  state->component = &joint;
  state->configurable = dynamic_cast<ConfigurableJoint*>(&joint);
  joint.state_ = state.get();
  m.joints.emplace(joint.serial_, std::move(state));
}

void PhysicsWorld::remove(Joint& joint) {
  if (joint.world_ != this) return;
  Impl& m = *impl_;
  if (joint.state_) dropConstraints(m, *joint.state_);
  joint.state_ = nullptr;
  joint.world_ = nullptr;
  m.joints.erase(joint.serial_);
}

void PhysicsWorld::objectDestroyed(Object& object) {
  // Components normally leave through their callbacks; this covers frees without them.
  for (const auto& c : object.components()) {
    if (auto* j = dynamic_cast<Joint*>(c.get())) remove(*j);
    if (auto* col = dynamic_cast<Collider*>(c.get())) remove(*col);
    if (auto* b = dynamic_cast<RigidBody*>(c.get())) remove(*b);
  }
}

// ---- flush: components into Bullet ---------------------------------------------------

// The nearest registered body on the collider's object or above it.
BodyState* PhysicsWorld::Impl::attachedBody(const Collider& c) {
  // A collider on a hand below an arm that has the body belongs to the arm. A body that is not
  // registered is passed over, and the search goes on upwards.
  for (const Object* o = &c.object(); o; o = o->parent())
    for (RigidBody* b : o->getComponents<RigidBody>())
      if (b->state_) return b->state_;
  return nullptr;
}

namespace {

btTransform poseOf(const Object& o) { return toBt(o.transform().position(), o.transform().rotation()); }

// Collider's shape frame relative to `frameOwner`'s object frame.
btTransform childFrame(const Collider& c, const Object& frameOwner) {
  // The centre is given in the collider's own units, so it is scaled here. Example without
  // rotation: the owner at x 2, the collider's object at x 5, centre 0.5 and scale 2 give 3 + 1,
  // so the shape sits at x 4 in the owner's frame.
  Vec3 s = c.transform().lossyScale();
  btTransform local(btQuaternion::getIdentity(), toBt(scale(c.center, s)));
  if (&c.object() == &frameOwner) return local;
  return poseOf(frameOwner).inverse() * poseOf(c.object()) * local;
}

// Frees the old shape, so both callers take their object out of the world beforehand. The result
// may be null, as for a mesh without usable triangles.
void buildShape(ColliderState& s) {
  const Collider& c = *s.component;
  s.shape.reset(c.createShape(absScale(c.transform().lossyScale())));
}

void rebuildOwnProxy(PhysicsWorld::Impl& m, ColliderState& s, BodyState* rider) {
  const Collider& c = *s.component;
  if (s.own) leaveWorld(m, *s.own);
  s.own.reset();
  buildShape(s);
  // With no shape the collider has no object in the world; flushStructure tries again at the next
  // structural change because own is still empty.
  if (!s.shape) return;
  auto p = std::make_unique<Proxy>();
  p->kind = c.isTrigger ? Proxy::Kind::Trigger : Proxy::Kind::Static;
  p->owner = &c.object();
  // A trigger remembers the body it rides on so that the filter can keep the two apart. A static
  // collider has none, which is what marks it as not moving.
  p->body = c.isTrigger ? rider : nullptr;
  p->layer = c.object().layer();
  p->children = {s.component};
  // With a compound around the single shape, the centre offset lives in the child frame, and the
  // object's transform is simply the scene object's pose. syncPosesIn relies on that.
  p->compound = std::make_unique<btCompoundShape>(true, 1);
  p->compound->addChildShape(childFrame(c, c.object()), s.shape.get());
  auto o = std::make_unique<btCollisionObject>();
  o->setCollisionShape(p->compound.get());
  o->setUserPointer(p.get());
  o->setFriction(c.friction);
  o->setRestitution(c.bounciness);
  if (c.isTrigger) {
    // The trigger is not flagged static and must be kept active: Bullet skips a pair when neither
    // side is active.
    o->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
    o->setActivationState(DISABLE_DEACTIVATION);
  } else {
    o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
  }
  // The pose is noted as seen, so the next sync does not write the same one again.
  p->seenPosition = c.transform().position();
  p->seenRotation = c.transform().rotation();
  o->setWorldTransform(toBt(p->seenPosition, p->seenRotation));
  p->object = std::move(o);
  s.own = std::move(p);
  enterWorld(m, *s.own);
}

void applyMass(BodyState& b) {
  RigidBody& c = *b.component;
  btRigidBody& rb = *b.rb;
  // Bullet reads mass 0 as immovable, so a dynamic body gets a tiny mass instead of zero or less.
  const float mass = c.mass > 0 ? c.mass : 0.0001f;
  if (b.kinematic) {
    // Setting mass 0 makes Bullet flag the body as static, so the flags are put right after this
    // call and not before it.
    rb.setMassProps(0, btVector3(0, 0, 0));
    rb.setCollisionFlags((rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                         ~btCollisionObject::CF_STATIC_OBJECT);
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
  } else {
    rb.setCollisionFlags(rb.getCollisionFlags() &
                         ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
    // Inertia grows in line with mass: a unit inertia of 0.1 at 5 kilograms becomes 0.5. A mass
    // change therefore needs no new look at the shapes.
    rb.setMassProps(mass, b.unitInertia * mass);
  }
  rb.updateInertiaTensor();
  // The raw value is kept, not the raised one, or applyBodyFields would see a difference at each
  // step for a mass of zero.
  b.mass = c.mass;
}

void applyGravity(PhysicsWorld::Impl& m, BodyState& b) {
  // Records the component's wish even when a kinematic body gets zero gravity, so the comparison
  // in applyBodyFields comes to rest.
  b.gravity = b.component->useGravity;
  b.rb->setGravity(b.gravity && !b.kinematic ? m.gravity : btVector3(0, 0, 0));
}

// Compound, centre of mass and inertia from the body's colliders.
void rebuildBody(PhysicsWorld::Impl& m, BodyState& b, std::vector<ColliderState*>& parts) {
  RigidBody& c = *b.component;
  Object& o = c.object();
  const bool wasIn = b.proxy.inWorld;
  leaveWorld(m, b.proxy);
  // Bullet's transform is that of the centre of mass. Taking the old principal frame off gives the
  // object's pose, and this must happen before b.principal is replaced below.
  const btTransform objectPose = b.rb->getWorldTransform() * b.principal.inverse();

  std::vector<btTransform> frames;
  std::vector<btScalar> masses;
  btScalar totalVolume = 0;
  bool concave = false;
  for (ColliderState* s : parts) {
    buildShape(*s);
    frames.push_back(childFrame(*s->component, o));
    // Volume stands in for mass, as if all parts had one density: parts of volume 3 and 1 get 0.75
    // and 0.25 of the body's mass. Negative volumes count as zero.
    const btScalar v = std::max(0.0f, s->component->volume(absScale(s->component->transform().lossyScale())));
    masses.push_back(v);
    totalVolume += v;
    concave = concave || s->component->concave();
  }
  auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(parts.size()));
  btTransform principal;
  principal.setIdentity();
  btVector3 inertia(0.1f, 0.1f, 0.1f);  // a half-metre ball, for a body without colliders
  // Without solid volume, with a mesh among the parts, or with a part that has no shape, the body
  // keeps the default inertia and its centre of mass stays at the object's origin.
  bool usable = !parts.empty() && totalVolume > 1e-9f && !concave;
  for (ColliderState* s : parts) usable = usable && s->shape;
  if (usable) {
    // A throwaway compound in the object's frame, used to find the centre of mass and principal
    // axes. The compound that goes into the world needs those results first, to place its
    // children.
    btCompoundShape probe(false, static_cast<int>(parts.size()));
    for (size_t i = 0; i < parts.size(); ++i) probe.addChildShape(frames[i], parts[i]->shape.get());
    for (btScalar& mm : masses) mm /= totalVolume;  // one kilogram in all
    probe.calculatePrincipalAxisTransform(masses.data(), principal, inertia);
    // Thin shapes give a near-zero axis; keep the solver away from that.
    const btScalar floor = std::max({inertia.x(), inertia.y(), inertia.z()}) * btScalar(0.01) + btScalar(1e-6);
    inertia.setMax(btVector3(floor, floor, floor));
  }
  // Bullet takes a body's origin as its centre of mass, so children are shifted the other way:
  // with the centre at height 1, a part at height 1 goes to 0.
  const btTransform toCom = principal.inverse();
  b.proxy.children.clear();
  for (size_t i = 0; i < parts.size(); ++i) {
    // A part without a shape is left out of the compound and the children list alike, so that a
    // child index from Bullet names the right collider.
    if (!parts[i]->shape) continue;
    compound->addChildShape(toCom * frames[i], parts[i]->shape.get());
    b.proxy.children.push_back(parts[i]->component);
  }
  float friction = 0, bounce = 0;
  for (ColliderState* s : parts) {
    friction += s->component->friction;
    bounce += s->component->bounciness;
  }
  // Surface values are plain averages over all parts, whatever their size. A body with no parts
  // keeps the values it had.
  if (!parts.empty()) {
    b.rb->setFriction(friction / static_cast<float>(parts.size()));
    b.rb->setRestitution(bounce / static_cast<float>(parts.size()));
  }
  b.principal = principal;
  b.unitInertia = inertia;
  // The old stamps belong to the old children, and the seen stamp is reset so that the next sync
  // compares this body's pose again.
  b.childStamps.clear();
  b.proxy.seenStamp = kNeverSeen;
  // Swept-sphere motion clamping for anything that can cross its own thickness in a step
  // (a thrown crate, a flailing hand): the sphere fits inside the body's thinnest side.
  if (!b.proxy.children.empty()) {
    btVector3 lo, hi;
    compound->getAabb(btTransform::getIdentity(), lo, hi);
    // Half extents of 0.5, 0.5 and 0.05 give a threshold of 0.05 and a sphere of radius 0.04: a
    // body moving more than 0.05 in a step is swept. The lower limit of 0.005 keeps flat shapes
    // from getting a zero threshold, which would turn sweeping off.
    const btVector3 half = (hi - lo) * btScalar(0.5);
    const btScalar thin = std::max(btScalar(0.005), std::min({half.x(), half.y(), half.z()}));
    b.rb->setCcdMotionThreshold(thin);
    b.rb->setCcdSweptSphereRadius(thin * btScalar(0.8));
  } else {
    b.rb->setCcdMotionThreshold(0);
  }
  // The new shape is set first; the move on the next line frees the old compound, which the body
  // would otherwise still point at.
  b.rb->setCollisionShape(compound.get());
  b.proxy.compound = std::move(compound);
  // A body that was inside keeps its simulated pose; one that is new or was out starts where its
  // object is. The new principal frame then turns the object's pose into that of the centre of
  // mass.
  const btTransform pose = (wasIn ? objectPose : poseOf(o)) * principal;
  b.rb->setWorldTransform(pose);
  b.rb->setInterpolationWorldTransform(pose);
  // Must come before applyMass and applyGravity, which both read this copy and not the component.
  b.kinematic = c.isKinematic;
  applyMass(b);
  b.dirty = false;
  enterWorld(m, b.proxy);
  applyGravity(m, b);
}

}  // namespace

// Everything the components changed since the last look goes into Bullet.
void flushStructure(PhysicsWorld::Impl& m) {
  // Kept between calls to save an allocation per collider, so flushes must not run at the same
  // time or inside one another.
  static std::vector<float> key;
  // Shape changes, and colliders that now belong elsewhere.
  for (auto& [serial, s] : m.colliders) {
    if (keyMoved(*s, key)) {
      s->key = key;
      s->dirty = true;
      if (s->body) s->body->dirty = true;
      m.structureDirty = true;
    }
    // A new layer leaves the shape as it is, so it asks for refiltering only.
    if (s->own && layerMoved(*s->own)) m.filterDirty = true;
  }
  for (auto& [serial, b] : m.bodies) {
    if (kinematicMoved(*b)) {
      b->dirty = true;  // also decides whether meshes may ride on it
      m.structureDirty = true;
    }
    if (layerMoved(b->proxy)) m.filterDirty = true;
  }

  // Rebuilt or re-entered objects may need their pose sent again, so the shortcut in syncPosesIn
  // is switched off.
  if (m.structureDirty || m.filterDirty) m.posesSynced = false;
  if (m.structureDirty) {
    m.structureDirty = false;
    // Kept in body creation order: the order bodies re-enter Bullet changes the result.
    std::vector<std::pair<BodyState*, std::vector<ColliderState*>>> parts;
    std::map<const BodyState*, size_t> slot;
    for (auto& [serial, b] : m.bodies) {
      slot[b.get()] = parts.size();
      parts.emplace_back(b.get(), std::vector<ColliderState*>{});
    }
    for (auto& [serial, s] : m.colliders) {
      Collider& c = *s->component;
      BodyState* body = PhysicsWorld::Impl::attachedBody(c);
      const bool trigger = c.isTrigger;
      // A trigger does not join a body's compound. It keeps an object of its own, and the body is
      // noted as its rider.
      BodyState* wantBody = trigger ? nullptr : body;
      bool excluded = false;
      if (wantBody && c.concave() && !wantBody->component->isKinematic) {
        // The old flag lets the warning through when the collider becomes excluded, not at each
        // later flush while it stays so.
        if (!s->excluded)
          Log::warning("MeshCollider on \"" + c.object().path() +
                       "\" is left out: a mesh cannot be part of a non-kinematic body");
        excluded = true;
        wantBody = nullptr;
      }
      s->excluded = excluded;
      // Both bodies change when a collider moves from one to the other: the old one loses a part
      // and the new one gains it.
      if (wantBody != s->body) {
        if (s->body) s->body->dirty = true;
        if (wantBody) wantBody->dirty = true;
        s->body = wantBody;
      }
      if (wantBody) {
        // A collider that was standing alone must leave the world here, or it would be in it
        // twice: by itself and as part of the body.
        if (s->own) {
          leaveWorld(m, *s->own);
          s->own.reset();
        }
        parts[slot[wantBody]].second.push_back(s.get());
        if (s->dirty) wantBody->dirty = true;
        s->dirty = false;
      } else if (excluded) {
        if (s->own) leaveWorld(m, *s->own);
        s->own.reset();
        s->shape.reset();
      } else {
        BodyState* rider = trigger ? body : nullptr;
        const Proxy::Kind kind = trigger ? Proxy::Kind::Trigger : Proxy::Kind::Static;
        // A changed rider counts as well as a changed shape, because the filter uses it to tell
        // which body the trigger must not see.
        if (s->dirty || !s->own || s->own->kind != kind || s->own->body != rider) rebuildOwnProxy(m, *s, rider);
        s->dirty = false;
      }
    }
    for (auto& [body, list] : parts) {
      // Comparing the lists catches a part that came or went even when nobody marked the body. The
      // last test brings in bodies that were just added or were pulled out by a removed collider.
      std::vector<Collider*> now;
      for (ColliderState* s : list) now.push_back(s->component);
      if (body->dirty || now != body->proxy.children || !body->proxy.inWorld) rebuildBody(m, *body, list);
    }
  }

  if (m.filterDirty) {
    m.filterDirty = false;
    // Re-entering makes the broadphase ask the filter again for every pair.
    auto refilter = [&](Proxy& p) {
      // The layer is copied before re-entry, since the filter reads the copy as soon as pairs
      // form. It is updated for objects outside the world too, and they enter with it later.
      p.layer = p.owner->layer();
      if (!p.inWorld) return;
      leaveWorld(m, p);
      enterWorld(m, p);
      if (p.kind == Proxy::Kind::Body) applyGravity(m, *p.body);
    };
    for (auto& [serial, b] : m.bodies) refilter(b->proxy);
    for (auto& [serial, s] : m.colliders)
      if (s->own) refilter(*s->own);
  }
}

namespace {

// Each block compares the component with what Bullet was last given and sends only a difference,
// so fields can be written at any time and take effect at the next step.
void applyBodyFields(PhysicsWorld::Impl& m, BodyState& b) {
  RigidBody& c = *b.component;
  btRigidBody& rb = *b.rb;
  if (c.mass != b.mass) applyMass(b);
  if (c.useGravity != b.gravity) applyGravity(m, b);
  if (c.drag != b.drag || c.angularDrag != b.angularDrag) {
    // Bullet keeps (1 - d)^t of the velocity; this makes that exp(-drag * t).
    auto damping = [](float drag) { return drag > 0 ? 1 - std::exp(-drag) : 0.0f; };
    rb.setDamping(damping(c.drag), damping(c.angularDrag));
    b.drag = c.drag;
    b.angularDrag = c.angularDrag;
  }
  const int k = static_cast<int>(c.constraints);
  if (k != b.constraints) {
    // A set bit freezes its axis with factor 0: bits 2, 4 and 8 are movement along x, y and z, and
    // 16, 32 and 64 turning about them. The value 18 stops movement along x and turning about x.
    auto free = [k](int bit) { return (k & bit) ? btScalar(0) : btScalar(1); };
    rb.setLinearFactor(btVector3(free(2), free(4), free(8)));
    rb.setAngularFactor(btVector3(free(16), free(32), free(64)));
    // Whatever was already pushed along a frozen axis stops too.
    rb.setLinearVelocity(rb.getLinearVelocity() * rb.getLinearFactor());
    rb.setAngularVelocity(rb.getAngularVelocity() * rb.getAngularFactor());
    b.constraints = k;
  }
}

// Colliders on child objects of a body follow their objects when these move against the
// body (an animated limb of a body built from child colliders). The centre of mass and the
// inertia stay as the body was built.
void syncChildFrames(PhysicsWorld::Impl& m) {
  for (auto& [serial, bp] : m.bodies) {
    BodyState& b = *bp;
    btCompoundShape* compound = b.proxy.compound.get();
    // The loop below uses one index for both lists, so a body where they differ in length is
    // passed over.
    if (!compound || compound->getNumChildShapes() != static_cast<int>(b.proxy.children.size())) continue;
    const Object& owner = *b.proxy.owner;
    // Nothing below the body's object written and nothing re-parented: every limb is where
    // it was at the last look.
    if (b.childStamps.size() == b.proxy.children.size() && owner.transform().writtenBelowAt() == b.belowSeen &&
        Transform::parentChangesEverywhere() == b.parentChangesSeen)
      continue;
    b.belowSeen = owner.transform().writtenBelowAt();
    b.parentChangesSeen = Transform::parentChangesEverywhere();
    const btTransform toCom = b.principal.inverse();
    b.childStamps.resize(b.proxy.children.size(), 0);
    bool moved = false;
    for (int i = 0; i < compound->getNumChildShapes(); ++i) {
      const Collider& c = *b.proxy.children[static_cast<size_t>(i)];
      if (&c.object() == &owner) continue;
      // Queries sync many times a frame: a limb nothing has moved since is skipped cheaply.
      uint64_t stamp = 1;
      for (const Object* o = &c.object(); o && o != &owner; o = o->parent())
        stamp = std::max(stamp, 1 + o->transform().writtenAt());
      uint64_t& seen = b.childStamps[static_cast<size_t>(i)];
      if (stamp == seen) continue;
      seen = stamp;
      const btTransform frame = toCom * childFrame(c, owner);
      const btTransform& was = compound->getChildTransform(i);
      // A shift under a millionth of a unit and a turn too small to matter are ignored. The
      // absolute value is needed because a quaternion and its negative are the same rotation.
      if ((frame.getOrigin() - was.getOrigin()).length2() < btScalar(1e-12) &&
          std::fabs(frame.getRotation().dot(was.getRotation())) > btScalar(1 - 1e-7))
        continue;
      // False puts off the new bounds; they are worked out once after the loop for all moved
      // children.
      compound->updateChildTransform(i, frame, false);
      moved = true;
    }
    if (!moved) continue;
    compound->recalculateLocalAabb();
    if (b.proxy.inWorld) m.world->updateSingleAabb(b.rb);
  }
}

// Object poses that code changed since the last step go to the bodies and colliders.
void syncPosesIn(PhysicsWorld::Impl& m, double step) {
  // Queries ask many times a frame; most find nothing moved since the one before.
  if (m.posesSynced && m.syncedTransformWrites == Transform::writesEverywhere() &&
      m.syncedMoveRequests == gMoveRequests)
    return;
  syncChildFrames(m);
  for (auto& [serial, bp] : m.bodies) {
    BodyState& b = *bp;
    const Transform& t = b.proxy.owner->transform();
    const uint64_t stamp = t.chainWrittenAt();
    // A pending move is handled even when no transform was written, since it lives in the body
    // state and leaves no stamp.
    if (!b.hasMoveTarget && stamp == b.proxy.seenStamp) continue;
    b.proxy.seenStamp = stamp;
    Vec3 p = t.position();
    Quat q = t.rotation();
    if (b.kinematic) {
      // movePosition sweeps the body to its goal: Bullet gives it the velocity that got it
      // there over the step, so contacts push and carry what it touches. A transform
      // write teleports it instead, with no speed to hand on: what rides a platform moved
      // that way is carried by being parented to it, and only once.
      const btTransform pose = toBt(b.hasMoveTarget ? b.movePosition : p, b.hasMoveTarget ? b.moveRotation : q) * b.principal;
      b.rb->setWorldTransform(pose);
      // For a kinematic body the move target stays pending: simulate writes the reached pose to
      // the object and clears it after the step.
      if (!b.hasMoveTarget) b.rb->setInterpolationWorldTransform(pose);
      (void)step;
      continue;
    }
    if (b.hasMoveTarget) {
      // For a dynamic body a move is a jump: the target is used up here, and both transforms are
      // set below so that the jump is not taken for motion. Its velocity is left alone.
      p = b.movePosition;
      q = b.moveRotation;
      b.hasMoveTarget = false;
    } else if (p == b.proxy.seenPosition && q == b.proxy.seenRotation) {
      // The stamp changed but the world pose did not. Bullet's own transform is left as it is,
      // without rounding it through the scene and back.
      continue;
    }
    const btTransform pose = toBt(p, q) * b.principal;
    b.rb->setWorldTransform(pose);
    b.rb->setInterpolationWorldTransform(pose);
    b.proxy.seenPosition = p;
    b.proxy.seenRotation = q;
    if (b.proxy.inWorld) m.world->updateSingleAabb(b.rb);
  }
  for (auto& [serial, s] : m.colliders) {
    // Colliders that are part of a body have no object of their own and moved with the body above.
    if (!s->own) continue;
    Proxy& p = *s->own;
    const Transform& t = p.owner->transform();
    const uint64_t stamp = t.chainWrittenAt();
    if (stamp == p.seenStamp) continue;
    p.seenStamp = stamp;
    Vec3 pos = t.position();
    Quat rot = t.rotation();
    if (pos == p.seenPosition && rot == p.seenRotation) continue;
    p.object->setWorldTransform(toBt(pos, rot));
    p.seenPosition = pos;
    p.seenRotation = rot;
    if (p.inWorld) m.world->updateSingleAabb(p.object.get());
  }
  // The counters are taken after the work, so that the next call can compare against the state
  // just sent.
  m.posesSynced = true;
  m.syncedTransformWrites = Transform::writesEverywhere();
  m.syncedMoveRequests = gMoveRequests;
}

// Makes three perpendicular axes by taking from the secondary its part along the first: axis (1,
// 0, 0) with secondary (1, 1, 0) gives y (0, 1, 0). A zero axis becomes right. A secondary
// parallel to the axis is replaced by a cross product with forward, or with right when the axis is
// forward itself. The axes form the columns of the matrix.
btQuaternion jointBasis(Vec3 axis, Vec3 secondary) {
  Vec3 x = axis.normalized();
  if (x.lengthSquared() < 1e-12f) x = Vec3::right();
  Vec3 y = secondary - x * dot(secondary, x);
  y = y.normalized();
  if (y.lengthSquared() < 1e-12f) {
    y = cross(Vec3::forward(), x).normalized();
    if (y.lengthSquared() < 1e-12f) y = cross(x, Vec3::right()).normalized();
  }
  Vec3 z = cross(x, y);
  btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
  btQuaternion q;
  basis.getRotation(q);
  return q;
}

// With a cap of 177, a limit of 200 degrees becomes 177, about 3.09 radians.
float limitRad(float degrees, float cap) { return std::clamp(degrees, -cap, cap) * kDeg2Rad; }

// Called at each step for each connected joint, so limits edited on a live joint apply without
// rebuilding it. In Bullet's numbering 0 to 2 are the linear axes and 3 to 5 the angular ones.
void setupAxes(btGeneric6DofSpring2Constraint& c, const Joint& j) {
  auto* cj = dynamic_cast<const ConfigurableJoint*>(&j);
  if (!cj) {  // fixed: everything locked
    c.setLinearLowerLimit(btVector3(0, 0, 0));
    c.setLinearUpperLimit(btVector3(0, 0, 0));
    c.setAngularLowerLimit(btVector3(0, 0, 0));
    c.setAngularUpperLimit(btVector3(0, 0, 0));
    return;
  }
  const JointMotion linear[3] = {cj->xMotion, cj->yMotion, cj->zMotion};
  for (int i = 0; i < 3; ++i) {
    // Equal limits of zero lock the axis, which is what remains when the motion is neither free
    // nor limited.
    float lo = 0, hi = 0;
    if (linear[i] == JointMotion::Free) {
      lo = 1;
      hi = -1;  // lower above upper: free
    } else if (linear[i] == JointMotion::Limited) {
      lo = -std::fabs(cj->linearLimit);
      hi = std::fabs(cj->linearLimit);
    }
    c.setLimit(i, lo, hi);
  }
  // Twist on X; the swings stay below 90 degrees (Euler decomposition on Y).
  const JointMotion angular[3] = {cj->angularXMotion, cj->angularYMotion, cj->angularZMotion};
  // The lower and higher twist limits are sorted, so a pair typed the wrong way round does not
  // read as lower above upper, which would free the axis.
  float los[3] = {limitRad(std::min(cj->lowAngularXLimit, cj->highAngularXLimit), 177),
                  -limitRad(std::fabs(cj->angularYLimit), 89), -limitRad(std::fabs(cj->angularZLimit), 177)};
  float his[3] = {limitRad(std::max(cj->lowAngularXLimit, cj->highAngularXLimit), 177),
                  limitRad(std::fabs(cj->angularYLimit), 89), limitRad(std::fabs(cj->angularZLimit), 177)};
  for (int i = 0; i < 3; ++i) {
    if (angular[i] == JointMotion::Free)
      c.setLimit(3 + i, 1, -1);
    else if (angular[i] == JointMotion::Locked)
      c.setLimit(3 + i, 0, 0);
    else
      c.setLimit(3 + i, los[i], his[i]);
  }
}

}  // namespace

void PhysicsWorld::Impl::breakJoint(Impl& m, JointState& j) {
  Joint& c = *j.component;
  // The constraints go at once, while the flag and the destroy request keep syncJoints from
  // building them again in the meantime.
  dropConstraints(m, j);
  c.broken_ = true;
  Object::destroy(&c);
}

// Joints whose bodies are all present get their constraints; drives and break forces are
// copied in every step.
void PhysicsWorld::Impl::syncJoints(Impl& m, double step) {
  // Joints to break are gathered and dealt with after the loop, so that the map cannot change
  // under the iteration.
  std::vector<JointState*> toBreak;
  for (auto& [serial, jp] : m.joints) {
    JointState& j = *jp;
    Joint& c = *j.component;
    if (c.broken_ || c.destroyPending()) continue;
    // A let-go request is met even while a body is out of the world (a held object switched
    // off), or the joint would come back with the body.
    if (!(c.breakForce > 0) || !(c.breakTorque > 0)) {
      // Zero, negative and NaN limits all count as letting go, because the tests are written as
      // not greater than zero.
      toBreak.push_back(&j);
      continue;
    }
    // The list of bodies on the joint's object is looked up again only after some component list
    // in the engine has changed.
    if (j.ownBodiesSeen != c.engine().componentListChanges()) {
      j.ownBodiesSeen = c.engine().componentListChanges();
      j.ownBodies.clear();
      for (RigidBody* b : c.object().getComponents<RigidBody>()) j.ownBodies.emplace_back(b);
    }
    RigidBody* own = nullptr;
    for (const Ref<RigidBody>& ref : j.ownBodies)
      if (RigidBody* b = ref.get(); b && b->state_) {
        own = b;
        break;
      }
    RigidBody* other = c.connectedBody.get();
    // With no connected body the joint ties to the world and is ready. With one that is not
    // registered it waits, without constraints, until the body comes in.
    const bool otherReady = !c.connectedBody.get() || (other && other->state_);
    // A joint connected to its own body is treated as tied to the world.
    if (other == own) other = nullptr;
    if (!own || !otherReady) {
      dropConstraints(m, j);
      continue;
    }
    BodyState& a = *own->state_;
    BodyState* bState = other ? other->state_ : nullptr;
    // The frames are captured once per connected body. Changing the anchor later has no effect
    // until the connection changes.
    const bool connectionChanged = !j.captured || j.capturedConnected.get() != other;
    if (connectionChanged) {
      // The joint frame is taken now, in both objects' frames, so rebuilding a body's
      // compound later does not move it.
      btTransform frameOwn(btQuaternion::getIdentity(), toBt(scale(c.anchor, c.transform().lossyScale())));
      if (ConfigurableJoint* cj = j.configurable) frameOwn.setRotation(jointBasis(cj->axis, cj->secondaryAxis));
      const btTransform world = poseOf(c.object()) * frameOwn;
      j.frameOwn = frameOwn;
      // Tied to the world, the other frame is the joint's world pose itself, as Bullet's fixed
      // body sits at the origin.
      j.frameOther = other ? poseOf(other->object()).inverse() * world : world;
      j.captured = true;
      j.capturedConnected = other;
      dropConstraints(m, j);
    }
    const btTransform otherPrincipal = bState ? bState->principal : btTransform::getIdentity();
    // Constraint frames are relative to the centres of mass. When a body was rebuilt and its
    // principal frame moved, the constraints must be made again from the captured object frames.
    if (j.limits && (j.ownBody != own || j.connected != other || !(j.ownPrincipal == a.principal) ||
                     !(j.otherPrincipal == otherPrincipal)))
      dropConstraints(m, j);
    btRigidBody& rbOther = bState ? *bState->rb : btTypedConstraint::getFixedBody();
    const btTransform inOwn = a.principal.inverse() * j.frameOwn;
    const btTransform inOther = otherPrincipal.inverse() * j.frameOther;
    if (!j.limits) {
      j.limits = std::make_unique<btGeneric6DofSpring2Constraint>(rbOther, *a.rb, inOther, inOwn);
      // Bullet writes the applied forces through this pointer, so the feedback lives in the joint
      // state, which stays in place as long as the constraint does.
      j.limits->setJointFeedback(&j.feedback);
      j.limits->enableFeedback(true);
      if (j.configurable)
        j.drive = std::make_unique<SlerpDriveConstraint>(*a.rb, rbOther, inOwn.getRotation(), inOther.getRotation());
      // The second argument switches off collisions between the two linked bodies. The first
      // constraint settles that, so the drive passes false.
      m.world->addConstraint(j.limits.get(), !c.enableCollision);
      if (j.drive) m.world->addConstraint(j.drive.get(), false);
      j.ownBody = own;
      j.connected = other;
      j.ownPrincipal = a.principal;
      j.otherPrincipal = otherPrincipal;
    }
    setupAxes(*j.limits, c);
    // Bullet has one threshold, an impulse, so the smaller of force and torque decides. A limit of
    // 500 with a step of 0.02 breaks at an impulse of 10.
    const float breakAt = std::min(c.breakForce, c.breakTorque);
    j.limits->setBreakingImpulseThreshold(std::isinf(breakAt) ? SIMD_INFINITY : breakAt * static_cast<float>(step));
    if (ConfigurableJoint* cj = j.configurable; cj && j.drive) {
      const JointDrive& d = cj->slerpDrive;
      // A negative, infinite or NaN spring or damper becomes zero. An infinite maximum force is
      // kept as no limit, while NaN gives no force at all.
      auto clean = [](float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; };
      const float maxForce = std::isnan(d.maximumForce) ? 0.0f : std::max(0.0f, d.maximumForce);
      j.drive->setDrive(clean(d.positionSpring), clean(d.positionDamper), maxForce,
                        toBt(cj->targetRotation.normalized()).inverse());
    }
  }
  for (JointState* j : toBreak) breakJoint(m, *j);
}

// ---- the step -------------------------------------------------------------------------

namespace {

// The speed of a point is the body's speed plus its turning: spin 2 about z at 1.5 to the right of
// the centre adds 3 upwards. Without a body the answer is zero. A kinematic body uses its present
// velocity even for before, since Bullet works that out from its move during the step.
Vec3 velocityAt(const Proxy* p, const btVector3& point, bool before) {
  if (!p || !p->body) return {};
  const BodyState& b = *p->body;
  const btRigidBody& rb = *b.rb;
  const bool usePre = before && !b.kinematic;
  const btVector3 v = usePre ? b.preLinear : rb.getLinearVelocity();
  const btVector3 w = usePre ? b.preAngular : rb.getAngularVelocity();
  return fromBt(v + w.cross(point - rb.getCenterOfMassPosition()));
}

// Holds a copy of the pair, so it stays whole while handlers change the scene and the pair list.
struct Event {
  PairKey key;
  bool enter;
  PairInfo info;
};

void tell(Engine& engine, Object& o, Object* alsoTell, const std::function<void(Component&)>& call) {
  // The components are gathered as references first, because a handler may add or destroy
  // components. Each one is checked again right before its call, so one that died or was switched
  // off meanwhile is skipped.
  std::vector<Ref<Component>> targets;
  for (const auto& c : o.components()) targets.emplace_back(c.get());
  // The body's object also hears of contacts on its child colliders, but not twice when the
  // collider sits on that same object.
  if (alsoTell && alsoTell != &o)
    for (const auto& c : alsoTell->components()) targets.emplace_back(c.get());
  for (auto& r : targets) {
    Component* c = r.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    engine.dispatch(*c, "contact", [&] { call(*c); });
  }
}

}  // namespace

void PhysicsWorld::simulate(double step) {
  Impl& m = *impl_;
  // Written this way, NaN is refused along with zero and negative steps.
  if (!(step > 0)) return;
  // The order matters: bodies are rebuilt before fields and poses are sent to them, and joints
  // come last because they need the final principal frames.
  flushStructure(m);
  for (auto& [serial, b] : m.bodies) applyBodyFields(m, *b);
  syncPosesIn(m, step);
  Impl::syncJoints(m, step);
  for (auto& [serial, b] : m.bodies) {
    // The solver changes velocities on impact, so those from before the step are kept for the
    // closing speed of new contacts.
    b->preLinear = b->rb->getLinearVelocity();
    b->preAngular = b->rb->getAngularVelocity();
  }

  m.dispatcher->insideTriggers().clear();
  m.dispatcher->setStepping(true);
  // Zero substeps makes Bullet take the whole step in one go, so the caller's step size is the
  // real one and no time is left over.
  m.world->stepSimulation(static_cast<btScalar>(step), 0, static_cast<btScalar>(step));
  m.dispatcher->setStepping(false);
  ++steps_;

  // Poses out, parents before children so each child's local pose is worked out against
  // its parent's new pose.
  std::vector<BodyState*> order;
  for (auto& [serial, b] : m.bodies) {
    b->depth = depthOf(b->component->object());
    order.push_back(b.get());
  }
  // The stable sort keeps creation order among bodies of equal depth, so the result does not vary
  // from run to run.
  std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->depth < b->depth; });
  for (BodyState* b : order) {
    // A kinematic body without a move target is led by its object, so there is nothing to write
    // back.
    if (b->kinematic && !b->hasMoveTarget) continue;
    btTransform pose = b->rb->getWorldTransform() * b->principal.inverse();
    b->component->transform().setPositionAndRotation(fromBt(pose.getOrigin()), fromBt(pose.getRotation()));
    b->hasMoveTarget = false;
    if (!b->kinematic) {
      const float maxW = b->component->maxAngularVelocity;
      btVector3 w = b->rb->getAngularVelocity();
      // Scales the spin down to the limit and keeps its axis: 10 with a limit of 7 is multiplied
      // by 0.7. A limit of zero or less means none.
      if (maxW > 0 && w.length() > maxW) b->rb->setAngularVelocity(w * (maxW / w.length()));
    }
  }
  // Noting the written poses as seen keeps the next sync from taking the solver's own results for
  // changes made by code. It is a second loop so that every pose and stamp is final when read.
  for (BodyState* b : order) {
    b->proxy.seenPosition = b->proxy.owner->transform().position();
    b->proxy.seenRotation = b->proxy.owner->transform().rotation();
    b->proxy.seenStamp = b->proxy.owner->transform().chainWrittenAt();
  }

  // Joints the solver broke.
  std::vector<JointState*> broken;
  // Bullet disables a constraint whose impulse went over the threshold set in syncJoints.
  for (auto& [serial, j] : m.joints)
    if (j->limits && !j->limits->isEnabled()) broken.push_back(j.get());
  for (JointState* j : broken) Impl::breakJoint(m, *j);

  // Touching pairs now: one record per contact point (or per overlapping trigger pair),
  // grouped by pair in key order, each pair's points in Bullet's order.
  struct Touch {
    PairKey key;
    uint32_t ra, rb;  // places of a and b in creation order (kUnranked: not in the world)
    Collider* a;
    Collider* b;
    bool trigger;
    bool hasPoint;
    btVector3 point, normal;
    float separation;
  };
  // Static like the index lists below, so the storage is kept from step to step and steps must not
  // overlap.
  static std::vector<Touch> touches;
  touches.clear();
  // Ranks are the places 0, 1, 2 and so on in serial order, without gaps, which the counting sort
  // needs. They are renumbered only after colliders came or went.
  if (m.rankedAt != m.colliders.changes()) {
    uint32_t r = 0;
    for (auto& [serial, s] : m.colliders) s->rank = r++;
    m.rankedAt = m.colliders.changes();
  }
  static constexpr uint32_t kUnranked = ~uint32_t(0);
  auto touch = [](Collider* c0, Collider* c1, bool trigger) -> Touch& {
    // The older collider is put first, so the same two make the same key whichever way round
    // Bullet reports them.
    const bool swap = c0->serial_ > c1->serial_;
    // The reference returned is good only until the next record is added, as the vector may then
    // move.
    Touch& t = touches.emplace_back();
    t.key = PairKey{swap ? c1->serial_ : c0->serial_, swap ? c0->serial_ : c1->serial_};
    t.a = swap ? c1 : c0;
    t.b = swap ? c0 : c1;
    t.ra = t.a->state_ ? t.a->state_->rank : kUnranked;
    t.rb = t.b->state_ ? t.b->state_->rank : kUnranked;
    t.trigger = trigger;
    t.hasPoint = false;
    return t;
  };
  const int manifolds = m.dispatcher->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* mf = m.dispatcher->getManifoldByIndexInternal(i);
    const Proxy* p0 = proxyOf(mf->getBody0());
    const Proxy* p1 = proxyOf(mf->getBody1());
    if (!p0 || !p1) continue;
    const bool trigger = p0->kind == Proxy::Kind::Trigger || p1->kind == Proxy::Kind::Trigger;
    for (int k = 0; k < mf->getNumContacts(); ++k) {
      const btManifoldPoint& cp = mf->getContactPoint(k);
      // Bullet also keeps points where the surfaces are still a little apart. For a trigger these
      // are not an overlap; for solid pairs they count as touching.
      if (trigger && cp.getDistance() > 0) continue;
      Collider* c0 = p0->childAt(cp.m_index0);
      Collider* c1 = p1->childAt(cp.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      Touch& t = touch(c0, c1, trigger);
      // Normal on B points from B to A in Bullet; we want it towards `a`.
      btVector3 n = cp.m_normalWorldOnB;
      // Bullet's normal points towards the first object. If sorting by serial made that one b, the
      // sign is turned.
      if (t.a != c0) n = -n;
      t.hasPoint = true;
      t.point = (cp.getPositionWorldOnA() + cp.getPositionWorldOnB()) * btScalar(0.5);
      t.normal = n;
      t.separation = cp.getDistance();
    }
  }
  for (const TriggerDispatcher::ChildPair& in : m.dispatcher->insideTriggers()) {
    const Proxy* p0 = proxyOf(in.object0);
    const Proxy* p1 = proxyOf(in.object1);
    Collider* c0 = p0 ? p0->childAt(in.child0) : nullptr;
    Collider* c1 = p1 ? p1->childAt(in.child1) : nullptr;
    // These overlaps come without a contact point, so the pair exists but its point list stays
    // empty.
    if (c0 && c1 && c0 != c1) touch(c0, c1, true);
  }
  m.dispatcher->insideTriggers().clear();
  // Sorted by pair, each pair's points in Bullet's order. Two stable counting passes over
  // the colliders' places in creation order (which is serial order) do it in linear time:
  // a comparison sort of a thousand records cost more than the rest of this bookkeeping.
  static std::vector<uint32_t> byB, byPair, count;
  const bool allRanked = std::all_of(touches.begin(), touches.end(),
                                     [](const Touch& t) { return t.ra != kUnranked && t.rb != kUnranked; });
  byPair.resize(touches.size());
  if (allRanked) {
    // Each pass counts per place, turns the counts into start positions, then lays the indices out
    // in order. Sorting by b and then by a gives pair order because the passes are stable: (2,1),
    // (1,3), (1,2) becomes (2,1), (1,2), (1,3), then (1,2), (1,3), (2,1).
    const auto countingPass = [](const std::vector<uint32_t>& in, std::vector<uint32_t>& out, size_t places,
                                 auto&& place) {
      count.assign(places + 1, 0);
      for (uint32_t i : in) ++count[place(i) + 1];
      for (size_t k = 1; k <= places; ++k) count[k] += count[k - 1];
      out.resize(in.size());
      for (uint32_t i : in) out[count[place(i)]++] = i;
    };
    byB.resize(touches.size());
    for (size_t i = 0; i < touches.size(); ++i) byB[i] = static_cast<uint32_t>(i);
    countingPass(byB, byPair, m.colliders.size(), [](uint32_t i) { return touches[i].rb; });
    countingPass(byPair, byB, m.colliders.size(), [](uint32_t i) { return touches[i].ra; });
    // The second pass left its result in byB; the swap brings it to the name used below.
    byPair.swap(byB);
  } else {
    // A collider without a rank has no place to count in, so the records are compared by serial,
    // which gives the same order.
    for (size_t i = 0; i < touches.size(); ++i) byPair[i] = static_cast<uint32_t>(i);
    std::stable_sort(byPair.begin(), byPair.end(),
                     [](uint32_t x, uint32_t y) { return touches[x].key < touches[y].key; });
  }
  // The records of the step before last are filled again: their point lists keep their room.
  std::vector<std::pair<PairKey, PairInfo>> now = std::move(m.sparePairs);
  size_t used = 0;
  for (const uint32_t index : byPair) {
    const Touch& t = touches[index];
    const PairKey& key = t.key;
    // Records of one pair stand next to each other after sorting, so a new key means a new pair.
    // Its reused record is filled completely and its lists are emptied.
    if (used == 0 || now[used - 1].first != key) {
      if (used == now.size()) now.emplace_back();
      auto& [k, info] = now[used++];
      k = key;
      info.a = t.a;
      info.b = t.b;
      info.trigger = t.trigger;
      info.points.clear();
      info.separations.clear();
    }
    if (t.hasPoint) {
      now[used - 1].second.points.emplace_back(t.point, t.normal);
      now[used - 1].second.separations.push_back(t.separation);
    }
  }
  now.resize(used);

  // Leaves first, so something that moves from one volume to the next ends up in the new
  // one; each kind in key order.
  std::vector<Event> events;
  // Walks both sorted lists side by side. With old pairs A and B and new pairs B and C, this loop
  // gives a leave for A, the next an enter for C, and B gives nothing.
  for (size_t i = 0, j = 0; i < m.pairs.size() || j < now.size();) {
    if (j == now.size() || (i < m.pairs.size() && m.pairs[i].first < now[j].first)) {
      events.push_back({m.pairs[i].first, false, m.pairs[i].second});
      ++i;
    } else if (i == m.pairs.size() || now[j].first < m.pairs[i].first) {
      ++j;
    } else {
      ++i;
      ++j;
    }
  }
  for (size_t i = 0, j = 0; j < now.size(); ++j) {
    while (i < m.pairs.size() && m.pairs[i].first < now[j].first) ++i;
    if (i == m.pairs.size() || now[j].first < m.pairs[i].first) events.push_back({now[j].first, true, now[j].second});
  }
  // Closing speeds use the velocities from before the step.
  std::vector<Vec3> relative;
  for (const Event& e : events) {
    Collider* a = e.info.a.get();
    Collider* b = e.info.b.get();
    // With no contact point, or with a collider gone, the speed is zero; an entry is still added
    // because the list is read by event index.
    if (!a || !b || e.info.points.empty()) {
      relative.emplace_back();
      continue;
    }
    const btVector3& at = e.info.points.front().first;
    const Proxy* pa = a->state_ ? (a->state_->body ? &a->state_->body->proxy : a->state_->own.get()) : nullptr;
    const Proxy* pb = b->state_ ? (b->state_->body ? &b->state_->body->proxy : b->state_->own.get()) : nullptr;
    // A trigger's own object has no speed, so its rider's body is used if there is one.
    if (pa && pa->kind == Proxy::Kind::Trigger) pa = pa->body ? &pa->body->proxy : nullptr;
    if (pb && pb->kind == Proxy::Kind::Trigger) pb = pb->body ? &pb->body->proxy : nullptr;
    relative.push_back(velocityAt(pa, at, e.enter) - velocityAt(pb, at, e.enter));
  }
  // The lists are exchanged before anyone is told. A handler that removes a collider then clears
  // its pairs from the new list, not from one about to be replaced.
  m.sparePairs = std::move(m.pairs);
  m.pairs = std::move(now);

  for (size_t i = 0; i < events.size(); ++i) {
    const Event& e = events[i];
    for (int side = 0; side < 2; ++side) {
      Collider* self = side == 0 ? e.info.a.get() : e.info.b.get();
      Collider* other = side == 0 ? e.info.b.get() : e.info.a.get();
      // A handler for an earlier event, or for the first side, may have destroyed either collider;
      // the rest of the event is then dropped.
      if (!self || !other) break;
      RigidBody* selfBody = self->attachedRigidBody();
      Object* alsoTell = selfBody ? &selfBody->object() : nullptr;
      if (e.info.trigger) {
        // Checked again for each component, since the one called before it may have destroyed the
        // other collider.
        Ref<Collider> otherRef(other);
        tell(*engine_, self->object(), alsoTell, [&](Component& c) {
          if (Collider* o = otherRef.get()) e.enter ? c.onTriggerEnter(*o) : c.onTriggerLeave(*o);
        });
        continue;
      }
      Contact contact;
      contact.thisCollider = self;
      contact.collider = other;
      contact.rigidBody = other->attachedRigidBody();
      contact.otherObject = &other->object();
      // Both the velocity and the normal are seen from the receiver, so they change sign for the
      // second side. Leave events carry a velocity but no points.
      contact.relativeVelocity = side == 0 ? relative[i] : -relative[i];
      if (e.enter)
        for (size_t k = 0; k < e.info.points.size(); ++k) {
          btVector3 n = e.info.points[k].second;
          if (side == 1) n = -n;
          contact.points.push_back({fromBt(e.info.points[k].first), fromBt(n), e.info.separations[k]});
        }
      tell(*engine_, self->object(), alsoTell, [&](Component& c) {
        e.enter ? c.onContactEnter(contact) : c.onContactLeave(contact);
      });
    }
  }
}

// ---- queries ------------------------------------------------------------------------

namespace {

// A query kept to a tag answers only with colliders of that tag, so only theirs must be up
// to date; every collider is looked at again when any of them changed, when colliders came
// or went, and at the step. A sight check each enemy makes each frame stays cheap.
void flushForTagged(PhysicsWorld::Impl& m, std::string_view tag) {
  // A pending structural or filter change may involve the tagged colliders in ways not yet known,
  // so the whole flush is run.
  if (m.structureDirty || m.filterDirty) return flushStructure(m);
  PhysicsWorld::Impl::Tagged& t = m.tagged;
  // The list is kept for one tag, so queries that alternate between two tags build it again each
  // time.
  if (t.tag != tag || t.atColliders != m.colliders.changes() || t.atTags != Object::tagChanges()) {
    t.tag = tag;
    t.states.clear();
    for (auto& [serial, s] : m.colliders)
      if (s->component->object().compareTag(tag)) t.states.push_back(s.get());
    t.atColliders = m.colliders.changes();
    t.atTags = Object::tagChanges();
  }
  static std::vector<float> key;
  for (ColliderState* s : t.states) {
    const BodyState* b = s->body;
    // One change among the tagged colliders or their bodies is enough for a full flush, which also
    // brings in the changes of all others.
    if (keyMoved(*s, key) || (s->own && layerMoved(*s->own)) || (b && (kinematicMoved(*b) || layerMoved(b->proxy))))
      return flushStructure(m);
  }
}

// A layer outside 0 to 31 is found by no query, not even with all mask bits set.
bool passes(const Collider* c, uint32_t mask, QueryTriggers triggers) {
  if (!c || !c->isActiveAndEnabled()) return false;
  if (c->isTrigger && triggers == QueryTriggers::Ignore) return false;
  const int layer = c->object().layer();
  return layer >= 0 && layer < 32 && ((mask >> layer) & 1u);
}

struct RayCollect : btCollisionWorld::RayResultCallback {
  RayCollect(uint32_t mask, QueryTriggers triggers, bool all) : mask(mask), triggers(triggers), all(all) {}
  // The mask is not tested here: parts of one compound may have different layers, so that is done
  // for each hit.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return proxyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)) != nullptr;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    const Proxy* p = proxyOf(r.m_collisionObject);
    const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
    Collider* c = p ? p->childAt(index) : nullptr;
    // Returning the present fraction leaves the ray at full length, so a filtered-out collider
    // does not hide what lies behind it.
    if (!passes(c, mask, triggers)) return m_closestHitFraction;
    btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    hits.push_back({c, r.m_hitFraction, n});
    // When all hits are wanted the fraction is not lowered, since Bullet would skip whatever lies
    // beyond it.
    if (!all) m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    return all ? m_closestHitFraction : r.m_hitFraction;
  }
  struct Hit {
    Collider* collider;
    btScalar fraction;
    btVector3 normal;
  };
  uint32_t mask;
  QueryTriggers triggers;
  bool all;
  std::vector<Hit> hits;
};

}  // namespace

std::vector<RaycastHit> PhysicsWorld::raycastAll(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                                                 QueryTriggers triggers) {
  std::vector<RaycastHit> out;
  Vec3 dir = direction.normalized();
  // A direction of zero length or a distance of zero, less than zero or NaN finds nothing.
  if (dir.lengthSquared() == 0 || !(maxDistance > 0)) return out;
  // The default distance of 1e30 would ruin the precision of the end point, so rays are cut at a
  // million units. The distance of each hit is worked out from this shortened length.
  maxDistance = std::min(maxDistance, 1e6f);
  flushStructure(*impl_);
  syncPosesIn(*impl_, 0);
  RayCollect cb(layerMask, triggers, true);
  const btVector3 from = toBt(origin), to = toBt(origin + dir * maxDistance);
  impl_->world->rayTest(from, to, cb);
  // Hits at the same distance are ordered by age of the collider, so the answer does not depend on
  // the order in which Bullet found them.
  std::stable_sort(cb.hits.begin(), cb.hits.end(), [](const auto& a, const auto& b) {
    if (a.fraction != b.fraction) return a.fraction < b.fraction;
    return a.collider->serial_ < b.collider->serial_;
  });
  for (const auto& h : cb.hits) {
    RaycastHit hit;
    hit.collider = h.collider;
    hit.rigidBody = h.collider->attachedRigidBody();
    hit.object = &h.collider->object();
    // A fraction of 0.25 on a ray of length 40 is a distance of 10. The direction was normalised,
    // so this is in world units.
    hit.distance = h.fraction * maxDistance;
    hit.point = origin + dir * hit.distance;
    hit.normal = fromBt(h.normal.length2() > 0 ? h.normal.normalized() : h.normal);
    out.push_back(hit);
  }
  return out;
}

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                           QueryTriggers triggers, RaycastHit& hit) {
  // All hits, then the nearest: a closest-only search would let a filtered-out child of a
  // compound hide a wanted one further along.
  auto hits = raycastAll(origin, direction, maxDistance, layerMask, triggers);
  // On a miss the caller's hit is left untouched.
  if (hits.empty()) return false;
  hit = hits.front();
  return true;
}

namespace {

// Gathers colliders from Bullet's own pair test. One collider can be found several times, once per
// contact point; overlapSphere removes the repeats.
struct OverlapCollect : btCollisionWorld::ContactResultCallback {
  OverlapCollect(const btCollisionObject* probe, uint32_t mask, QueryTriggers triggers)
      : probe(probe), mask(mask), triggers(triggers) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return proxyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)) != nullptr;
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    if (cp.getDistance() > 0) return 0;
    // Bullet may put the probe on either side, so the child index is taken from the side that is
    // not the probe.
    const bool firstIsProbe = w0->getCollisionObject() == probe;
    const btCollisionObject* other = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
    const Proxy* p = proxyOf(other);
    Collider* c = p ? p->childAt(firstIsProbe ? index1 : index0) : nullptr;
    if (passes(c, mask, triggers)) found.push_back(c);
    return 0;
  }
  const btCollisionObject* probe;
  uint32_t mask;
  QueryTriggers triggers;
  std::vector<Collider*> found;
};

}  // namespace

std::vector<Collider*> PhysicsWorld::overlapSphere(Vec3 center, float radius, uint32_t layerMask,
                                                   QueryTriggers triggers, const std::string_view* tag) {
  std::vector<Collider*> f;
  sphereQuery(center, radius, layerMask, triggers, tag, &f);
  // Sorting by serial gives creation order and also brings repeats together, which unique needs.
  std::sort(f.begin(), f.end(), [](Collider* a, Collider* b) { return a->serial_ < b->serial_; });
  f.erase(std::unique(f.begin(), f.end()), f.end());
  return f;
}

bool PhysicsWorld::checkSphere(Vec3 center, float radius, uint32_t layerMask, QueryTriggers triggers,
                               const std::string_view* tag) {
  return sphereQuery(center, radius, layerMask, triggers, tag, nullptr);
}

// Shared by the list and the yes-or-no queries: a null list means the first match is enough.
// Candidates come from bounding boxes, then their colliders are filtered, and only then are shapes
// tested.
bool PhysicsWorld::sphereQuery(Vec3 center, float radius, uint32_t layerMask, QueryTriggers triggers,
                               const std::string_view* tag, std::vector<Collider*>* all) {
  // NaN, infinite and negative radii find nothing. Zero is allowed and works as a very small
  // sphere, as the shape below has a least radius.
  if (!(radius >= 0) || !std::isfinite(radius) || !isFinite(center))
    return false;
  if (tag)
    flushForTagged(*impl_, *tag);
  else
    flushStructure(*impl_);
  syncPosesIn(*impl_, 0);
  btSphereShape sphere(std::max(radius, 1e-4f));
  const btTransform at(btQuaternion::getIdentity(), toBt(center));
  btVector3 lo, hi;
  sphere.getAabb(at, lo, hi);
  struct Candidates : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
      found.push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
      return true;
    }
    std::vector<btCollisionObject*> found;
  } candidates;
  if (tag) {
    // The objects the tag's colliders are part of, passed by where their boxes in the
    // broadphase miss the sphere's, as the broadphase would: the same candidates that can
    // answer, without walking everything near.
    for (ColliderState* s : impl_->tagged.states) {
      // A solid collider on a body is found through the body's object; a static one or a trigger
      // through its own.
      const Proxy* p = s->body ? &s->body->proxy : s->own.get();
      if (!p || !p->inWorld || !p->object) continue;
      btCollisionObject* o = p->object.get();
      const btBroadphaseProxy* bp = o->getBroadphaseHandle();
      if (!bp || !TestAabbAgainstAabb2(bp->m_aabbMin, bp->m_aabbMax, lo, hi)) continue;
      // Several tagged colliders can share one body, which should be tested once.
      if (std::find(candidates.found.begin(), candidates.found.end(), o) == candidates.found.end())
        candidates.found.push_back(o);
    }
  } else {
    impl_->broadphase->aabbTest(lo, hi, candidates);
  }
  btCollisionObject probe;
  // The probe is not added to the world and lives only for this call, like the sphere it points
  // at.
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(at);
  // One callback for every candidate: made per candidate, it was an allocation each.
  const Proxy* p = nullptr;
  bool any = false;
  const auto wanted = [&](const Collider* c) {  // the tag first: it rules out most at once
    return c && (!tag || c->object().compareTag(*tag)) && passes(c, layerMask, triggers);
  };
  const std::function<void(int, int)> report = [&](int, int j) {
    Collider* c = p->childAt(j);
    if (!wanted(c)) return;
    any = true;
    if (all) all->push_back(c);
  };
  for (btCollisionObject* o : candidates.found) {
    p = proxyOf(o);
    // If no part of the object could count, its shapes are not tested at all.
    if (!p || std::none_of(p->children.begin(), p->children.end(), wanted)) continue;
    const bool ours = compoundOverlaps(sphere, at, *o->getCollisionShape(), o->getWorldTransform(), report);
    // When compoundOverlaps returns false, its reports are not the answer and Bullet's slower pair
    // test takes over. That collector knows nothing of tags, so the tag is checked here.
    if (!ours) {
      OverlapCollect cb(&probe, layerMask, triggers);
      impl_->world->contactPairTest(&probe, o, cb);
      for (Collider* c : cb.found) {
        if (tag && !c->object().compareTag(*tag)) continue;
        any = true;
        if (all) all->push_back(c);
      }
    }
    // A yes or no is settled by the first object that has a part inside.
    if (any && !all) return true;
  }
  return any;
}

}  // namespace rr
