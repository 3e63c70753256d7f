/*
 * Checks how rigid bodies move: free fall, forces, constraints, teleports, kinematic platforms,
 * late activation and removal. Each test sets up bodies, runs a known number of 0.02 s steps and
 * compares the result with a value worked out by hand, so 50 steps stand for one second. Settings
 * and transforms are written between steps and judged after the next one. Tests that loop over
 * cases destroy their objects and step once more, so that the next case starts with the spot
 * empty.
 */
#include <cmath>
#include <cstring>

#include "physics_fixture.h"

namespace rr::test {

using BodyTest = PhysicsTest;

TEST_F(BodyTest, AFreeBodyFallsHalfGTSquared) {
  RigidBody* rb = ball({0, 100, 0});
  rb->angularDrag = 0;
  steps(50);  // one second
  // With speed updated before position, 50 steps add up to 9.81 * 0.02 * 0.02 * 1275 = 5.003,
  // against 4.905 on the exact curve. The gap of 0.098 is what the tolerance has to allow.
  const float fallen = 100 - rb->position().y;
  // Symplectic Euler at 0.02 s lands one step's worth (g * t * dt / 2) past the exact curve.
  EXPECT_NEAR(fallen, 0.5f * 9.81f * 1.0f, 0.5f * 9.81f * 0.02f + 1e-3f);
  EXPECT_NEAR(rb->velocity().y, -9.81f, 1e-3f);
  EXPECT_EQ(world.stepCount(), 50u);
}

TEST_F(BodyTest, GravityCanBeChangedOrSwitchedOffPerBody) {
  RigidBody* a = ball({0, 10, 0}, 0.5f, "A");
  RigidBody* b = ball({5, 10, 0}, 0.5f, "B");
  b->useGravity = false;
  world.setGravity({0, -2, 0});
  steps(50);
  EXPECT_NEAR(a->velocity().y, -2, 1e-3f);
  // Exact comparison is intended: without gravity nothing acts on this ball, so not even rounding
  // may show.
  EXPECT_EQ(b->velocity().y, 0);
  EXPECT_EQ(b->position().y, 10);
}

TEST_F(BodyTest, ABoxComesToRestOnTheFloor) {
  floor();
  RigidBody* rb = box({0, 2, 0});
  steps(150);
  EXPECT_NEAR(rb->position().y, 0.5f, 0.03f);
  EXPECT_LT(rb->velocity().length(), 0.05f);
  EXPECT_LT(angleBetween(rb->rotation(), Quat::identity()), 1.0f);
}

// Force and Impulse are divided by the mass, Force and Acceleration are spread over the step. For
// a push of 10 on mass 2 that gives 0.1, 0.2, 5 and 10 in table order.
TEST_F(BodyTest, ForceModesChangeVelocityAsDocumented) {
  struct Case {
    ForceMode mode;
    float mass;
    float expected;  // velocity after one step of a push of 10 along x
  } cases[] = {
      {ForceMode::Force, 2, 10.0f / 2 * 0.02f},
      {ForceMode::Acceleration, 2, 10.0f * 0.02f},
      {ForceMode::Impulse, 2, 10.0f / 2},
      {ForceMode::VelocityChange, 2, 10.0f},
  };
  for (const Case& c : cases) {
    RigidBody* rb = ball({0, 0, 0});
    rb->useGravity = false;
    rb->mass = c.mass;
    steps(1);  // mass applied
    rb->addForce({10, 0, 0}, c.mode);
    steps(1);
    EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);
    Object::destroy(&rb->object());
    steps(1);
  }
}

// Gravity stays on, so the height holds only because y is frozen. The free x axis still covers 1
// m/s * 0.5 s = 0.5.
TEST_F(BodyTest, FrozenAxesDoNotMove) {
  RigidBody* rb = ball({0, 5, 0});
  rb->constraints = BodyConstraints::FreezePositionY | BodyConstraints::FreezeRotation;
  rb->setVelocity({1, 0, 0});
  rb->addTorque({0, 0, 5}, ForceMode::Impulse);
  steps(25);
  EXPECT_NEAR(rb->position().y, 5, 1e-4f);
  EXPECT_NEAR(rb->position().x, 0.5f, 1e-3f);
  EXPECT_EQ(rb->angularVelocity(), Vec3{});
}

TEST_F(BodyTest, MovingTheObjectTeleportsItsBodyAndKeepsTheVelocity) {
  RigidBody* rb = ball({0, 0, 0});
  rb->useGravity = false;
  rb->setVelocity({1, 0, 0});
  steps(1);
  rb->transform().setPosition({10, 3, 0});
  steps(1);
  // The new position plus one step of the kept velocity: 10 + 1 * 0.02.
  EXPECT_NEAR(rb->position().x, 10.02f, 1e-4f);
  EXPECT_NEAR(rb->position().y, 3, 1e-5f);
  EXPECT_NEAR(rb->velocity().x, 1, 1e-5f);
}

TEST_F(BodyTest, AMovedParentCarriesADynamicChild) {
  Object* parent = Object::create("Parent");
  RigidBody* rb = ball({0, 0, 0});
  rb->useGravity = false;
  rb->object().setParent(parent);
  steps(1);
  // Only the parent's transform is written; the child's body has to follow from that.
  parent->transform().setPosition({0, 0, 4});
  steps(1);
  EXPECT_NEAR(rb->position().z, 4, 1e-5f);
}

// A kinematic platform swept with movePosition carries what stands on it; one moved by
// writing its transform teleports, so a rider stays put unless it is parented to it.
TEST_F(BodyTest, AKinematicPlatformCarriesWhenSweptAndTeleportsWhenItsTransformIsWritten) {
  struct Case {
    bool sweep;
    float carried;
  } cases[] = {{true, 2.0f}, {false, 0.0f}};
  for (const Case& c : cases) {
    Object* platform = Object::create("Platform");
    platform->addComponent<BoxCollider>()->size = {6, 0.5f, 6};
    auto* body = platform->addComponent<RigidBody>();
    body->isKinematic = true;
    // The platform's top is at 0.25, so the rider drops a quarter of a unit and rests with its
    // centre at 0.5. The platform reaches 3 to either side, so even after sliding 2 along x it is
    // still under a rider that stayed behind, and the height check holds in both cases.
    RigidBody* rider = box({0, 0.75f, 0}, 1, {0.5f, 0.5f, 0.5f}, "Rider");
    steps(25);  // settle
    const float startX = rider->position().x;
    for (int i = 1; i <= 100; ++i) {  // 2 s at 1 m/s
      // An absolute position counted from the start, not an increment, so the last one is 0.02 *
      // 100 = 2.
      Vec3 goal{0.02f * static_cast<float>(i), 0, 0};
      if (c.sweep)
        body->movePosition(goal);
      else
        platform->transform().setPosition(goal);
      steps(1);
    }
    EXPECT_NEAR(rider->position().x - startX, c.carried, 0.15f) << (c.sweep ? "swept" : "teleported");
    EXPECT_NEAR(rider->position().y, 0.5f, 0.05f);
    // The platform itself went exactly where it was put.
    EXPECT_FLOAT_EQ(platform->transform().position().x, 2.0f);
    Object::destroy(platform);
    Object::destroy(&rider->object());
    steps(1);
  }
}

// All four writes happen before a single step. The body must end up dynamic, at the new place and
// with the new speed: 50 - 3 * 0.02 = 49.94.
TEST_F(BodyTest, KinematicToggleAndVelocitySetInOneGoActLikeATeleportWithSpeed) {
  RigidBody* rb = ball({0, 0, 0});
  rb->useGravity = false;
  steps(1);
  rb->isKinematic = true;
  rb->transform().setPosition({0, 50, 0});
  rb->isKinematic = false;
  rb->setVelocity({0, -3, 0});
  steps(1);
  EXPECT_NEAR(rb->position().y, 50 - 0.06f, 1e-4f);
  EXPECT_NEAR(rb->velocity().y, -3, 1e-5f);
}

TEST_F(BodyTest, VelocitySetBeforeTheBodyExistsIsKept) {
  Object* o = Object::create("Late");
  o->setActive(false);
  o->addComponent<SphereCollider>();
  RigidBody* rb = o->addComponent<RigidBody>();
  rb->useGravity = false;
  // The object is inactive, so there is no body in the world yet to take this velocity; it has to
  // be kept until activation.
  rb->setVelocity({0, 0, 2});
  EXPECT_FALSE(rb->inWorld());
  o->setActive(true);
  EXPECT_TRUE(rb->inWorld());
  steps(50);
  EXPECT_NEAR(rb->position().z, 2, 1e-3f);
}

TEST_F(BodyTest, TwoIdenticalRunsAgreeBitForBit) {
  // Engine and world are local, so each run starts from nothing. The mix of boxes and spheres,
  // tilted and set off centre, makes for many contacts, where a difference in solving order would
  // show.
  auto run = [] {
    Engine engine;
    PhysicsWorld world(engine);
    Object* f = Object::create("Floor");
    f->transform().setPosition({0, -0.5f, 0});
    f->addComponent<BoxCollider>()->size = {20, 1, 20};
    std::vector<RigidBody*> bodies;
    for (int i = 0; i < 8; ++i) {
      Object* o = Object::create("B" + std::to_string(i));
      o->transform().setPosition({0.3f * static_cast<float>(i % 3), 1.0f + 1.1f * static_cast<float>(i), 0.2f * i});
      o->transform().setRotation(Quat::euler(10.0f * i, 20.0f * i, 5.0f));
      if (i % 2) o->addComponent<SphereCollider>()->radius = 0.4f;
      else o->addComponent<BoxCollider>()->size = {0.8f, 0.6f, 0.7f};
      bodies.push_back(o->addComponent<RigidBody>());
    }
    engine.run(4.0, 0.02);
    std::vector<float> out;
    for (RigidBody* b : bodies) {
      Vec3 p = b->position();
      Quat q = b->rotation();
      out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return out;
  };
  const auto a = run();
  const auto b = run();
  ASSERT_EQ(a.size(), b.size());
  // Compares bits, not values, so even 0 against -0 counts as a difference. There are seven floats
  // per body, so the printed index divided by 7 gives the body.
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(std::memcmp(&a[i], &b[i], sizeof(float)), 0) << i;
}

TEST_F(BodyTest, DestroyedObjectsLeaveTheWorld) {
  floor();
  RigidBody* rb = box({0, 3, 0});
  // Can still be asked after the object is gone, which the plain pointer can't.
  Ref<RigidBody> ref(rb);
  steps(2);
  Object::destroy(&rb->object());
  steps(2);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(Physics::raycast({0, 10, 0}, Vec3::down(), 6.5f));
}

}  // namespace rr::test
