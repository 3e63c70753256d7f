// Our dispatcher against Bullet's own on the same scene, step for step: a pile of compound
// bodies falling into and through a big trigger box and a trigger ball, some starting wholly
// inside. The bodies must move bit for bit alike and every trigger child pair must overlap
// in the same steps.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "physics/trigger_dispatcher.h"

namespace rr::test {

namespace {

// Accepts null, for which it answers false. The same function goes to TriggerDispatcher in the
// constructor below and tells step() which side of a pair is the trigger.
bool noResponse(const btCollisionObject* o) {
  return o && (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
}

// (trigger object index, its child, other object index, its child)
using Overlap = std::tuple<int, int, int, int>;

// One complete physics world, built either on our dispatcher or on Bullet's. Both kinds run the
// same constructor, so bodies are added in the same order and an index into objects means the same
// body in both. That is what makes the Overlap sets of two scenes comparable.
struct Scene {
  explicit Scene(bool ours) {
    if (ours)
      dispatcher = std::make_unique<TriggerDispatcher>(&config, &noResponse);
    else
      dispatcher = std::make_unique<btCollisionDispatcher>(&config);
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), &broadphase, &solver, &config);
    world->getSolverInfo().m_numIterations = 20;

    // The fixed seed gives both scenes the same poses and velocities. An extra draw made for only
    // one of them would shift all later bodies and end the comparison.
    std::mt19937 rng(777);
    auto in = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    // Wraps a single shape in a compound, as the dispatcher under test works on compound children.
    // The ground and both triggers come through here with mass 0, which makes them static and
    // leaves their inertia at zero.
    auto add = [&](btCollisionShape* child, const btTransform& pose, float mass, int flags) {
      shapes.emplace_back(child);
      auto* compound = new btCompoundShape(true, 1);
      compound->addChildShape(btTransform::getIdentity(), child);
      shapes.emplace_back(compound);
      btVector3 inertia(0, 0, 0);
      if (mass > 0) child->calculateLocalInertia(mass, inertia);
      auto* body = new btRigidBody(mass, nullptr, compound, inertia);
      body->setWorldTransform(pose);
      body->setCollisionFlags(body->getCollisionFlags() | flags);
      body->setActivationState(DISABLE_DEACTIVATION);
      objects.emplace_back(body);
      world->addRigidBody(body);
      return body;
    };
    // Half a metre of half height around y = -0.5 puts the top of the ground at y = 0.
    add(new btBoxShape(btVector3(20, 0.5f, 20)), btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)), 0,
        0);
    // Half extents (3, 2, 3) around y = 2 make the trigger box stand on the ground, from y = 0 to
    // 4 and x = -3 to 3. Bodies start at x from -4 to 5 and y from 0.5 to 6, so they can begin
    // inside, outside or across a side.
    add(new btBoxShape(btVector3(3, 2, 3)), btTransform(btQuaternion::getIdentity(), btVector3(0, 2, 0)), 0,
        btCollisionObject::CF_NO_CONTACT_RESPONSE);
    add(new btSphereShape(1.5f), btTransform(btQuaternion::getIdentity(), btVector3(4, 1.5f, 0)), 0,
        btCollisionObject::CF_NO_CONTACT_RESPONSE);
    for (int i = 0; i < 14; ++i) {
      // Bodies of several parts, as our ragdoll limbs and enemies are.
      auto* compound = new btCompoundShape(true, 3);
      shapes.emplace_back(compound);
      // Gives one, two or three parts in turn: i = 0 is a capsule, i = 1 adds a box, i = 2 adds a
      // ball as well. They are stacked at heights 0, 0.35 and 0.7.
      const int parts = 1 + i % 3;
      for (int k = 0; k < parts; ++k) {
        btCollisionShape* part = k % 3 == 0   ? static_cast<btCollisionShape*>(new btCapsuleShape(0.15f, 0.5f))
                                 : k % 3 == 1 ? static_cast<btCollisionShape*>(new btBoxShape(btVector3(0.2f, 0.1f, 0.15f)))
                                              : new btSphereShape(0.18f);
        shapes.emplace_back(part);
        compound->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.35f * k, 0)), part);
      }
      btVector3 inertia;
      compound->calculateLocalInertia(2, inertia);
      auto* body = new btRigidBody(2, nullptr, compound, inertia);
      // The z part is at least 0.1, so the axis can't have zero length, which couldn't be
      // normalized.
      const btQuaternion turn(btVector3(in(-1, 1), in(-1, 1), in(0.1f, 1)).normalized(), in(0, 3));
      body->setWorldTransform(btTransform(turn, btVector3(in(-4, 5), in(0.5f, 6), in(-2, 2))));
      body->setLinearVelocity(btVector3(in(-4, 4), in(-2, 2), in(-4, 4)));
      body->setActivationState(DISABLE_DEACTIVATION);
      objects.emplace_back(body);
      world->addRigidBody(body);
    }
  }

  // Members are destroyed in reverse order, so the bodies go before the world does. The world
  // holds plain pointers to them and walks that list in its own destructor, so they must be taken
  // out first.
  ~Scene() {
    for (auto& o : objects) world->removeCollisionObject(o.get());
  }

  int indexOf(const btCollisionObject* o) const {
    for (size_t i = 0; i < objects.size(); ++i)
      if (objects[i].get() == o) return static_cast<int>(i);
    return -1;
  }

  // Steps once; the trigger child pairs that overlap afterwards.
  std::set<Overlap> step() {
    // Null in the scene that runs on Bullet's own dispatcher, which skips the steps special to
    // ours.
    auto* ours = dynamic_cast<TriggerDispatcher*>(dispatcher.get());
    if (ours) ours->setStepping(true);
    // With zero substeps Bullet takes one step of exactly the time given, 0.02 s, with no
    // interpolation or leftover time.
    world->stepSimulation(1.0f / 50, 0, 1.0f / 50);
    if (ours) ours->setStepping(false);
    std::set<Overlap> found;
    // Puts the trigger first whichever way round the pair was reported, so the order of bodies
    // within a pair can't make two scenes differ.
    auto note = [&](const btCollisionObject* o0, int c0, const btCollisionObject* o1, int c1) {
      if (noResponse(o0))
        found.emplace(indexOf(o0), c0, indexOf(o1), c1);
      else
        found.emplace(indexOf(o1), c1, indexOf(o0), c0);
    };
    for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
      btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
      if (!noResponse(m->getBody0()) && !noResponse(m->getBody1())) continue;
      for (int k = 0; k < m->getNumContacts(); ++k) {
        const btManifoldPoint& p = m->getContactPoint(k);
        // A manifold can keep points whose surfaces are still slightly apart, so only distances of
        // zero or less count. Several points of one child pair fall together in the set.
        if (p.getDistance() <= 0) note(m->getBody0(), p.m_index0, m->getBody1(), p.m_index1);
      }
    }
    // These pairs are added to the ones found in manifolds before the sets are compared. The list
    // is emptied after reading, so that a later step can't count them again.
    if (ours) {
      insideShortcuts += static_cast<int>(ours->insideTriggers().size());
      for (const auto& in : ours->insideTriggers()) note(in.object0, in.child0, in.object1, in.child1);
      ours->insideTriggers().clear();
    }
    return found;
  }

  btDefaultCollisionConfiguration config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  int insideShortcuts = 0;
};

}  // namespace

// Runs both scenes for 300 steps, or 6 simulated seconds. It stops at the first difference, since
// a body that has drifted once would make every later step differ too.
TEST(TriggerDispatcherTest, MovesEverythingAsBulletDoesAndFindsTheSameTriggerOverlaps) {
  Scene bullet(false), ours(true);
  int overlapping = 0;
  for (int s = 0; s < 300; ++s) {
    const std::set<Overlap> expected = bullet.step();
    ASSERT_EQ(ours.step(), expected) << "step " << s;
    overlapping += static_cast<int>(expected.size());
    for (size_t i = 0; i < bullet.objects.size(); ++i) {
      const btTransform& a = bullet.objects[i]->getWorldTransform();
      const btTransform& b = ours.objects[i]->getWorldTransform();
      // Comparing bytes allows no tolerance: a difference in the last bit of a rotation or
      // position fails here.
      ASSERT_EQ(std::memcmp(&a, &b, sizeof(btTransform)), 0) << "object " << i << " at step " << s;
    }
  }
  // Both paths were taken: pairs settled by their bounding box and pairs left to Bullet.
  EXPECT_GT(ours.insideShortcuts, 0);
  // Both numbers count pairs per step, so one pair overlapping for ten steps adds ten. A larger
  // total than the shortcuts means that some overlaps came from manifolds.
  EXPECT_GT(overlapping, ours.insideShortcuts);
}

}  // namespace rr::test
