/*
 * Runs a PathFollower for set stretches of engine time and compares where its object stands with
 * speed times time. The tests cover the default back-and-forth loop, a single run with waits, and
 * a kinematic platform carrying a rigid body. Each test owns its Engine, created before the
 * objects that live in it.
 */
#include "tween/path_follower.h"

#include <gtest/gtest.h>

#include "core/engine.h"
#include "physics/box_collider.h"
#include "physics/physics_world.h"
#include "physics/rigid_body.h"

namespace rr {
namespace {

TEST(PathFollower, GoesBackAndForthAtItsSpeed) {
  Log::setConsole(false);
  Engine engine;
  Object* o = Object::create("Mover");
  auto* f = o->addComponent<PathFollower>();
  f->points = {{0, 0, 0}, {2, 0, 0}};
  f->speed = 1;
  engine.run(1.0, 0.02);
  EXPECT_NEAR(o->transform().position().x, 1.0f, 0.03f);
  // The tolerance of 0.03 leaves room for one frame's travel of 0.02.
  engine.run(1.5, 0.02);  // reaches 2 at 2 s, comes back 0.5
  EXPECT_NEAR(o->transform().position().x, 1.5f, 0.03f);
  EXPECT_EQ(f->target(), 0);
  Log::setConsole(true);
}

TEST(PathFollower, OnceStopsAtTheEndAndWaitsAtPoints) {
  Engine engine;
  Object* o = Object::create("Mover");
  auto* f = o->addComponent<PathFollower>();
  f->points = {{0, 0, 0}, {0, 1, 0}};
  f->loop = PathLoop::Once;
  f->waitAtPoints = 0.5f;
  f->speed = 2;
  engine.run(0.4, 0.02);
  EXPECT_NEAR(o->transform().position().y, 0.0f, 1e-5f) << "waits at the first point";
  // The wait ends at 0.5 s and one unit at speed 2 takes another 0.5 s, so 2.4 s in total is well
  // past the end.
  engine.run(2.0, 0.02);
  EXPECT_NEAR(o->transform().position().y, 1.0f, 1e-5f);
  EXPECT_FALSE(f->isPlaying());
}

// A box parented to a kinematic platform that the follower moves is carried exactly as
// far as the platform goes: once, not once by friction and again by its parent.
TEST(PathFollower, ParentedRiderOfAKinematicPlatformTravelsWithIt) {
  Engine engine;
  PhysicsWorld physics(engine);
  Object* platform = Object::create("Platform");
  platform->addComponent<BoxCollider>()->size = {4, 0.5f, 4};
  platform->addComponent<RigidBody>()->isKinematic = true;
  auto* f = platform->addComponent<PathFollower>();
  f->points = {{0, 0, 0}, {3, 0, 0}};
  f->loop = PathLoop::Once;
  f->playOnStart = false;
  Object* rider = Object::create("Rider");
  // Half heights of 0.25 each put the rider's underside exactly on the platform's top.
  rider->transform().setPosition({0, 0.5f, 0});
  rider->addComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
  rider->addComponent<RigidBody>()->mass = 1;
  engine.run(0.5, 0.02);  // settle
  // Parented after settling and before the start is measured, so the difference below holds the
  // ride alone.
  rider->setParent(platform);
  const float start = rider->transform().position().x;
  f->Play();
  engine.run(4.0, 0.02);
  EXPECT_NEAR(platform->transform().position().x, 3.0f, 1e-4f);
  // Being carried twice would bring this close to 6.
  EXPECT_NEAR(rider->transform().position().x - start, 3.0f, 0.1f);
}

}  // namespace
}  // namespace rr
