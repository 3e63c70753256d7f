// One physics step of a standing humanoid (a root and fifteen capsule limbs on configurable
// joints with stiff slerp drives, on a floor): through our layer, and the same bodies and
// joints stepped by bare Bullet. The third case times both in turn and reports the ratio.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <memory>
#include <vector>

#include "core/engine.h"
#include "physics/box_collider.h"
#include "physics/capsule_collider.h"
#include "physics/configurable_joint.h"
#include "physics/physics_world.h"
#include "physics/rigid_body.h"
#include "physics/slerp_drive_constraint.h"

namespace {

using namespace rr;

struct Part {
  const char* name;
  // Index of an earlier row of kBody. LayerScene looks it up in a list it is still filling, so a
  // parent must stand before its children.
  int parent;      // -1: the root, driven against the world
  Vec3 pivot;      // object origin, world, at the joint
  int axis;        // capsule direction 0 X, 1 Y, 2 Z
  // The height includes both round caps, so the straight part is height minus two radii: 0.35 - 2
  // * 0.12 = 0.11 for the pelvis.
  float radius, height;
  Vec3 center;     // capsule centre from the pivot
  float mass;
};

// Both scenes are built from this table, so a changed row alters both alike. Row order is the
// index that parent refers to: HandL names 5, the LowerArmL row. Inserting a row means renumbering
// the parents after it.
const Part kBody[] = {
    {"Pelvis", -1, {0, 1.0f, 0}, 0, 0.12f, 0.35f, {0, 0, 0}, 10},
    {"Spine", 0, {0, 1.1f, 0}, 1, 0.11f, 0.3f, {0, 0.15f, 0}, 8},
    {"Chest", 1, {0, 1.35f, 0}, 0, 0.13f, 0.4f, {0, 0.1f, 0}, 10},
    {"Head", 2, {0, 1.6f, 0}, 1, 0.1f, 0.25f, {0, 0.12f, 0}, 4},
    {"UpperArmL", 2, {-0.22f, 1.5f, 0}, 0, 0.05f, 0.3f, {-0.15f, 0, 0}, 2},
    {"LowerArmL", 4, {-0.52f, 1.5f, 0}, 0, 0.045f, 0.28f, {-0.14f, 0, 0}, 1.5f},
    {"HandL", 5, {-0.8f, 1.5f, 0}, 0, 0.04f, 0.12f, {-0.06f, 0, 0}, 0.5f},
    {"UpperArmR", 2, {0.22f, 1.5f, 0}, 0, 0.05f, 0.3f, {0.15f, 0, 0}, 2},
    {"LowerArmR", 7, {0.52f, 1.5f, 0}, 0, 0.045f, 0.28f, {0.14f, 0, 0}, 1.5f},
    {"HandR", 8, {0.8f, 1.5f, 0}, 0, 0.04f, 0.12f, {0.06f, 0, 0}, 0.5f},
    {"ThighL", 0, {-0.1f, 0.95f, 0}, 1, 0.07f, 0.45f, {0, -0.225f, 0}, 6},
    {"ShinL", 10, {-0.1f, 0.5f, 0}, 1, 0.055f, 0.42f, {0, -0.21f, 0}, 4},
    {"FootL", 11, {-0.1f, 0.08f, 0}, 2, 0.04f, 0.2f, {0, -0.04f, 0.03f}, 1},
    {"ThighR", 0, {0.1f, 0.95f, 0}, 1, 0.07f, 0.45f, {0, -0.225f, 0}, 6},
    {"ShinR", 13, {0.1f, 0.5f, 0}, 1, 0.055f, 0.42f, {0, -0.21f, 0}, 4},
    {"FootR", 14, {0.1f, 0.08f, 0}, 2, 0.04f, 0.2f, {0, -0.04f, 0.03f}, 1},
};
// Spring and damper of each drive, shared by both scenes so that they solve for the same
// stiffness.
constexpr JointDrive kLimbDrive{20000, 600};
constexpr JointDrive kRootDrive{15000, 2000};
constexpr double kStep = 0.02;

// The humanoid as scene objects and components.
struct LayerScene {
  Engine engine;
  // Declared after the engine it is built on, and so destroyed before it.
  PhysicsWorld world{engine};
  LayerScene() {
    Object* floor = Object::create("Floor");
    floor->transform().setPosition({0, -0.5f, 0});
    floor->addComponent<BoxCollider>()->size = {20, 1, 20};
    std::vector<RigidBody*> bodies;
    for (const Part& p : kBody) {
      Object* o = Object::create(p.name);
      o->transform().setPosition(p.pivot);
      auto* c = o->addComponent<CapsuleCollider>();
      c->radius = p.radius;
      c->height = p.height;
      c->direction = static_cast<CapsuleDirection>(p.axis);
      c->center = p.center;
      RigidBody* rb = o->addComponent<RigidBody>();
      rb->mass = p.mass;
      bodies.push_back(rb);
      auto* j = o->addComponent<ConfigurableJoint>();
      // The root has no connected body. Its linear axes are freed so that the floor carries the
      // weight and only the slerp drive acts against the world.
      if (p.parent < 0) {
        j->xMotion = j->yMotion = j->zMotion = JointMotion::Free;
        j->slerpDrive = kRootDrive;
      } else {
        j->connectedBody = bodies[static_cast<size_t>(p.parent)];
        j->slerpDrive = kLimbDrive;
      }
    }
    // One simulated second (50 * 0.02), spent in the constructor and therefore outside the timed
    // loops.
    for (int i = 0; i < 50; ++i) world.simulate(kStep);  // settle
  }
  // Steps the physics world directly, without an engine frame, so no other per-frame work is
  // counted.
  void step() { world.simulate(kStep); }
};

btVector3 bt(Vec3 v) { return {v.x, v.y, v.z}; }

// The same bodies and joints straight on Bullet: a capsule per body at its centre of mass,
// the six-axis joint for the ball joints and the same drive rows.
struct BareScene {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  // Bullet takes half extents: this is the 20 x 1 x 20 floor of LayerScene.
  btBoxShape floorShape{btVector3(10, 0.5f, 10)};
  std::unique_ptr<btRigidBody> floor;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<btTypedConstraint>> joints;

  BareScene() {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.getSolverInfo().m_numIterations = 20;
    // Mass 0 makes a static body in Bullet.
    floor = std::make_unique<btRigidBody>(0, nullptr, &floorShape);
    floor->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    world.addRigidBody(floor.get());
    for (const Part& p : kBody) {
      const float straight = std::max(0.0f, p.height - 2 * p.radius);
      btCollisionShape* shape = p.axis == 0   ? static_cast<btCollisionShape*>(new btCapsuleShapeX(p.radius, straight))
                                : p.axis == 2 ? static_cast<btCollisionShape*>(new btCapsuleShapeZ(p.radius, straight))
                                              : new btCapsuleShape(p.radius, straight);
      shapes.emplace_back(shape);
      btVector3 inertia;
      shape->calculateLocalInertia(p.mass, inertia);
      auto rb = std::make_unique<btRigidBody>(p.mass, nullptr, shape, inertia);
      // A Bullet body's origin is its centre of mass, so it sits at pivot plus centre: the spine
      // at 1.1 + 0.15 = 1.25 m.
      rb->setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(p.pivot + p.center)));
      // A standing body would otherwise fall asleep, and the benchmark would time steps that solve
      // nothing.
      rb->setActivationState(DISABLE_DEACTIVATION);
      // Bullet scales angular velocity by (1 - damping)^dt, so this value gives exp(-0.05 * dt),
      // about 0.999 per 0.02 s step. Linear damping stays 0.
      rb->setDamping(0, 1 - std::exp(-0.05f));
      world.addRigidBody(rb.get());
      bodies.push_back(std::move(rb));
    }
    // A second pass, since the joint frames are computed from the placed bodies.
    for (size_t i = 0; i < std::size(kBody); ++i) {
      const Part& p = kBody[i];
      btRigidBody& own = *bodies[i];
      btRigidBody& other = p.parent < 0 ? btTypedConstraint::getFixedBody() : *bodies[static_cast<size_t>(p.parent)];
      const btTransform pivot(btQuaternion::getIdentity(), bt(p.pivot));
      // The joint's pivot as seen from each body. For the spine it is (0, -0.15, 0) in its own
      // frame and (0, 0.1, 0) in the pelvis's, whose centre is at 1.0 m.
      const btTransform inOwn = own.getWorldTransform().inverse() * pivot;
      const btTransform inOther = other.getWorldTransform().inverse() * pivot;
      auto limits = std::make_unique<btGeneric6DofSpring2Constraint>(other, own, inOther, inOwn);
      for (int a = 0; a < 3; ++a) {
        // A lower limit above the upper one frees an axis, and equal limits lock it. Limbs are
        // thus ball joints, with three locked linear and three free angular axes, while the root
        // is free on all six.
        if (p.parent < 0)
          limits->setLimit(a, 1, -1);
        else
          limits->setLimit(a, 0, 0);
        limits->setLimit(3 + a, 1, -1);
      }
      const JointDrive d = p.parent < 0 ? kRootDrive : kLimbDrive;
      auto drive = std::make_unique<SlerpDriveConstraint>(own, other, inOwn.getRotation(), inOther.getRotation());
      drive->setDrive(d.positionSpring, d.positionDamper, SIMD_INFINITY, btQuaternion::getIdentity());
      // True turns off collisions between the two linked bodies, whose capsules can overlap at the
      // joint. Once per pair is enough, so the drive passes false.
      world.addConstraint(limits.get(), true);
      world.addConstraint(drive.get(), false);
      joints.push_back(std::move(limits));
      joints.push_back(std::move(drive));
    }
    for (int i = 0; i < 50; ++i) step();
  }
  // The world keeps raw pointers and is declared before the joints and bodies, so those members
  // die first. They must be taken out here, joints before the bodies they refer to.
  ~BareScene() {
    for (auto& j : joints) world.removeConstraint(j.get());
    for (auto& b : bodies) world.removeRigidBody(b.get());
    world.removeRigidBody(floor.get());
  }
  // With zero substeps Bullet advances once by exactly the time given, with no accumulator or
  // interpolation.
  void step() { world.stepSimulation(static_cast<btScalar>(kStep), 0, static_cast<btScalar>(kStep)); }
};

void BM_HumanoidStepOurLayer(benchmark::State& state) {
  LayerScene scene;
  for (auto _ : state) scene.step();
}
BENCHMARK(BM_HumanoidStepOurLayer);

void BM_HumanoidStepBareBullet(benchmark::State& state) {
  BareScene scene;
  for (auto _ : state) scene.step();
}
BENCHMARK(BM_HumanoidStepBareBullet);

// 100 steps of each per iteration; counters in microseconds per step.
void BM_HumanoidLayerOverBare(benchmark::State& state) {
  LayerScene layer;
  BareScene bare;
  using Clock = std::chrono::steady_clock;
  double layerSeconds = 0, bareSeconds = 0;
  int64_t steps = 0;
  // Alternating blocks let slow drifts in machine speed touch both sides alike, and 100 steps per
  // block make the cost of reading the clock negligible.
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (int i = 0; i < 100; ++i) layer.step();
    auto t1 = Clock::now();
    for (int i = 0; i < 100; ++i) bare.step();
    auto t2 = Clock::now();
    layerSeconds += std::chrono::duration<double>(t1 - t0).count();
    bareSeconds += std::chrono::duration<double>(t2 - t1).count();
    steps += 100;
  }
  // Seconds per step scaled to microseconds: 0.005 s over 100 steps gives 50.
  state.counters["layer_us"] = layerSeconds / static_cast<double>(steps) * 1e6;
  state.counters["bare_us"] = bareSeconds / static_cast<double>(steps) * 1e6;
  // A ratio of 1.2 means our layer takes 20% longer than bare Bullet.
  state.counters["ratio"] = bareSeconds > 0 ? layerSeconds / bareSeconds : 0;
}
BENCHMARK(BM_HumanoidLayerOverBare);

}  // namespace
