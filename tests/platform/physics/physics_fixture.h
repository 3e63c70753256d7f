/*
 * Gives a physics test its own engine and world, and lets it advance time by hand. A test builds
 * objects through the helpers, adjusts the returned pointers, calls steps and reads the state
 * back. EventLog goes on an object that should report its contacts: its callbacks append text to a
 * list the test owns, in the order they arrive.
 */
#pragma once
// A fresh engine with a physics world, and helpers to build bodies quickly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/engine.h"
#include "physics/box_collider.h"
#include "physics/capsule_collider.h"
#include "physics/configurable_joint.h"
#include "physics/contact.h"
#include "physics/fixed_joint.h"
#include "physics/mesh_collider.h"
#include "physics/physics.h"
#include "physics/physics_world.h"
#include "physics/rigid_body.h"
#include "physics/sphere_collider.h"

namespace rr::test {

class PhysicsTest : public ::testing::Test {
 protected:
  Engine engine;
  // Built from the engine, so it must stay declared after it; it is then also destroyed first.
  PhysicsWorld world{engine};

  // Advances whole physics steps of 0.02 s.
  void steps(int n) {
    for (int i = 0; i < n; ++i) engine.frame(0.02);
  }

  // y is the height of the top surface: the slab is 1 thick and centred half a unit lower.
  Object* floor(float y = 0, const std::string& name = "Floor") {
    Object* o = Object::create(name);
    o->transform().setPosition({0, y - 0.5f, 0});
    o->addComponent<BoxCollider>()->size = {40, 1, 40};
    return o;
  }

  RigidBody* box(Vec3 at, float mass = 1, Vec3 size = Vec3::one(), const std::string& name = "Box") {
    Object* o = Object::create(name);
    o->transform().setPosition(at);
    o->addComponent<BoxCollider>()->size = size;
    RigidBody* rb = o->addComponent<RigidBody>();
    rb->mass = mass;
    return rb;
  }

  RigidBody* ball(Vec3 at, float radius = 0.5f, const std::string& name = "Ball") {
    Object* o = Object::create(name);
    o->transform().setPosition(at);
    o->addComponent<SphereCollider>()->radius = radius;
    return o->addComponent<RigidBody>();
  }
};

// Writes down every contact and trigger callback its object gets.
class EventLog : public Component {
 public:
  // Must point at a live list before the first callback, which writes through it unchecked.
  std::vector<std::string>* sink = nullptr;
  std::vector<float> speeds;
  void onContactEnter(const Contact& c) override {
    sink->push_back(object().name() + " enter " + c.otherObject->name());
    speeds.push_back(c.relativeSpeed());
  }
  void onContactLeave(const Contact& c) override { sink->push_back(object().name() + " leave " + c.otherObject->name()); }
  void onTriggerEnter(Collider& other) override {
    sink->push_back(object().name() + " trigger enter " + other.object().name());
  }
  void onTriggerLeave(Collider& other) override {
    sink->push_back(object().name() + " trigger leave " + other.object().name());
  }
};

}  // namespace rr::test
