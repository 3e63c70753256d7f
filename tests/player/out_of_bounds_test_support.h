#pragma once
// Small hand-built bodies, hands and volumes for the out-of-bounds tests, in a real
// physics world.
#include <gtest/gtest.h>

#include <string>

#include "core/engine.h"
#include "physics/box_collider.h"
#include "physics/fixed_joint.h"
#include "physics/physics_world.h"
#include "physics/rigid_body.h"
#include "physics/sphere_collider.h"
#include "render/camera.h"
#include "scene/layers.h"
#include "../platform/core/math_test_support.h"

namespace rr::testing_oob {

using rr::testing::expectNear;

class OutOfBoundsFixture : public ::testing::Test {
 protected:
  Object* make(const std::string& name, Vec3 at, const char* layer = "Default", Object* parent = nullptr) {
    Object* o = engine_.createObject(name, parent);
    o->setLayer(Layers::nameToLayer(layer));
    if (parent)
      o->transform().setLocalPosition(at);
    else
      o->transform().setPosition(at);
    return o;
  }
  RigidBody* body(Object* o, bool gravity = true) {
    auto* rb = o->addComponent<RigidBody>();
    rb->useGravity = gravity;
    o->addComponent<SphereCollider>()->radius = 0.2f;
    return rb;
  }
  template <class Volume>
  Volume* volume(Vec3 at, Vec3 size) {
    Object* o = make("Volume", at);
    auto* box = o->addComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = size;
    return o->addComponent<Volume>();
  }
  // A hand floating in place, holding `held` through a fixed joint.
  template <class Hand>
  Hand* hand(const std::string& name, Vec3 at, RigidBody* held) {
    Object* o = make(name, at, "RagdollHands");
    body(o, false);
    auto* h = o->addComponent<Hand>();
    if (held) {
      o->addComponent<FixedJoint>()->connectedBody = held;
      h->hasJoint = true;
      h->GrabbedObject = held;
    }
    return h;
  }
  RigidBody* crate(const std::string& name, Vec3 at, bool grabbable = true) {
    Object* o = make(name, at);
    if (grabbable) o->setTag("CanBeGrabbed");
    return body(o, false);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine_.frame(0.02);
  }

  Engine engine_;
  PhysicsWorld physics_{engine_};
};

// A still body (no gravity, so its place is known exactly) overlapping a reset volume,
// with the main camera at (1, 4, -8) and the reset point at (20, 10, 5). Before the jump
// the camera sits (0.75, 4.5, -8) from the hips (ragdollRoot).
struct CameraJumpScene {
  Engine engine;
  PhysicsWorld physics{engine};
  Object* camera = make("Camera", nullptr, {1, 4, -8});
  Object* root = make("Ragdoll", nullptr, {0, -1, 0});
  Object* hips = make("Hips", root, {0.25f, 0.5f, 0});
  Object* point = make("ResetPoint", nullptr, {20, 10, 5});
  Object* volume = make("Volume", nullptr, {});
  static constexpr Vec3 kResetPoint{20, 10, 5};
  static constexpr Vec3 kCameraFromHips{0.75f, 4.5f, -8};

  CameraJumpScene() {
    camera->setTag("MainCamera");
    camera->addComponent<Camera>();
    for (Object* o : {root, hips}) {
      o->setLayer(Layers::nameToLayer("Player"));
      o->addComponent<RigidBody>()->useGravity = false;
      o->addComponent<SphereCollider>()->radius = 0.2f;
    }
    auto* box = volume->addComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {4, 4, 4};
  }
  Object* make(const char* name, Object* parent, Vec3 local) {
    Object* o = engine.createObject(name, parent);
    o->transform().setLocalPosition(local);
    return o;
  }
};

}  // namespace rr::testing_oob
