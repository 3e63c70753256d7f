#include <cmath>

#include "physics_fixture.h"
#include "scene/reflection.h"

namespace rr::test {

class JointTest : public PhysicsTest {
 protected:
  // A heavy root pinned to the world and a 1 m, `limbMass` kg limb hanging from its
  // underside on a configurable joint (default axes: joint space is the limb's own).
  void buildChain(float limbMass, JointDrive drive) {
    Object* r = Object::create("Root");
    r->transform().setPosition({0, 5, 0});
    r->addComponent<BoxCollider>()->size = {0.4f, 0.4f, 0.4f};
    root = r->addComponent<RigidBody>();
    root->mass = 10;
    r->addComponent<FixedJoint>();

    Object* l = Object::create("Limb");
    l->transform().setPosition({0, 4.8f, 0});  // its pivot at the root's bottom face
    auto* capsule = l->addComponent<CapsuleCollider>();
    capsule->radius = 0.1f;
    capsule->height = 1;
    capsule->center = {0, -0.5f, 0};
    limb = l->addComponent<RigidBody>();
    limb->mass = limbMass;
    joint = l->addComponent<ConfigurableJoint>();
    joint->connectedBody = root;
    joint->slerpDrive = drive;
  }

  // Degrees between where the drive is asked to go and where the limb is.
  float error() const { return angleBetween(joint->currentRotation(), joint->targetRotation); }

  RigidBody* root = nullptr;
  RigidBody* limb = nullptr;
  ConfigurableJoint* joint = nullptr;
};

TEST_F(JointTest, StiffDrivesReachAndHoldTheTargetForTenSeconds) {
  struct Case {
    JointDrive drive;
    float limbMass;
  } cases[] = {
      {{20000, 600}, 1},
      {{20000, 600}, 10},
      {{15000, 2000}, 1},
      {{15000, 2000}, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.drive.positionSpring << "/" << c.drive.positionDamper << " on "
                                    << c.limbMass << " kg");
    buildChain(c.limbMass, c.drive);
    // Swing the limb out sideways to horizontal: 90 degrees about its forward axis.
    const Quat goal = Quat::angleAxis(90, Vec3::forward());
    joint->targetRotation = goal.inverse();
    float worst = 0;
    for (int i = 0; i < 500; ++i) {
      steps(1);
      const Vec3 p = limb->position();
      ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << "step " << i;
      if (i >= 100) worst = std::max(worst, error());
    }
    EXPECT_LT(worst, 1.5f);
    EXPECT_LT(limb->angularVelocity().length(), 0.05f);
    // The limb's tip points sideways: its local down axis is now horizontal.
    EXPECT_NEAR((limb->rotation() * Vec3::down()).y, 0, 0.03f);
    EXPECT_NEAR(distance(limb->position(), {0, 4.8f, 0}), 0, 0.01f) << "the pivot holds";
    Object::destroy(&root->object());
    Object::destroy(&limb->object());
    steps(1);
  }
}

TEST_F(JointTest, AWeakDriveSags) {
  buildChain(10, {150, 500});
  joint->targetRotation = Quat::angleAxis(90, Vec3::forward()).inverse();
  steps(500);
  const float weak = error();
  EXPECT_GT(weak, 10.0f);
  EXPECT_LT(weak, 90.0f);
  // Harder again: the weak drive was in force, the stiff one takes over.
  joint->slerpDrive = {20000, 600};
  steps(250);
  EXPECT_LT(error(), 1.5f);
}

TEST_F(JointTest, ADriveCappedBelowTheLoadCannotLift) {
  // Same spring as the stiff preset but at most 5 N*m; holding 10 kg out sideways takes 49.
  buildChain(10, {20000, 600, 5});
  joint->targetRotation = Quat::angleAxis(90, Vec3::forward()).inverse();
  float closest = 180;
  for (int i = 0; i < 250; ++i) {
    steps(1);
    closest = std::min(closest, error());
  }
  EXPECT_GT(closest, 70.0f);
}

TEST_F(JointTest, ANewDriveActsAtTheNextStep) {
  buildChain(2, {});
  steps(10);
  EXPECT_LT(limb->angularVelocity().length(), 1e-3f);
  joint->slerpDrive = {20000, 600};
  joint->targetRotation = Quat::angleAxis(45, Vec3::right()).inverse();
  EXPECT_LT(limb->angularVelocity().length(), 1e-3f) << "nothing moves between steps";
  steps(1);
  EXPECT_GT(limb->angularVelocity().length(), 1.0f);
}

TEST_F(JointTest, TargetRotationIsMeasuredFromTheStartingPoseInJointSpace) {
  // The limb starts tilted and with its joint axes turned; identity keeps that pose.
  Object* r = Object::create("Root");
  r->addComponent<SphereCollider>();
  RigidBody* base = r->addComponent<RigidBody>();
  base->isKinematic = true;
  Object* l = Object::create("Limb");
  l->transform().setPosition({0, -1, 0});
  l->transform().setRotation(Quat::euler(0, 30, 20));
  l->addComponent<BoxCollider>()->size = {0.2f, 1, 0.2f};
  RigidBody* rb = l->addComponent<RigidBody>();
  rb->useGravity = false;
  auto* j = l->addComponent<ConfigurableJoint>();
  j->connectedBody = base;
  j->anchor = {0, 0.5f, 0};
  j->axis = Vec3::up();
  j->secondaryAxis = Vec3::forward();
  j->slerpDrive = {20000, 600};
  steps(50);
  EXPECT_LT(angleBetween(rb->rotation(), Quat::euler(0, 30, 20)), 0.1f);
  // In joint space X is the limb's up axis: a twist of 40 degrees about it.
  j->targetRotation = Quat::angleAxis(40, Vec3::right()).inverse();
  steps(100);
  const Quat expected = Quat::euler(0, 30, 20) * Quat::angleAxis(40, Vec3::up());
  EXPECT_LT(angleBetween(rb->rotation(), expected), 0.5f);
  EXPECT_LT(angleBetween(j->currentRotation(), j->targetRotation), 0.5f);
}

TEST_F(JointTest, AngularLimitsStopTheSwing) {
  buildChain(2, {});
  joint->angularZMotion = JointMotion::Limited;
  joint->angularZLimit = 20;
  limb->addTorque({0, 0, 50}, ForceMode::Impulse);
  float widest = 0;
  for (int i = 0; i < 50; ++i) {
    steps(1);
    widest = std::max(widest, angleBetween(limb->rotation(), Quat::identity()));
  }
  EXPECT_LT(widest, 24.0f);
  EXPECT_GT(widest, 15.0f);
}

TEST_F(JointTest, AFixedJointHoldsUntilItsBreakForceIsSetToZero) {
  floor();
  RigidBody* holder = box({0, 3, 0}, 1, {0.5f, 0.5f, 0.5f}, "Hand");
  holder->isKinematic = true;
  RigidBody* held = box({0, 2.4f, 0}, 2, {0.5f, 0.5f, 0.5f}, "Crate");
  steps(1);
  // Added at run time, the connected body set after: the joint is made at the next step.
  auto* grip = holder->object().addComponent<FixedJoint>();
  grip->connectedBody = held;
  steps(100);
  EXPECT_TRUE(grip->inWorld());
  EXPECT_NEAR(held->position().y, 2.4f, 0.01f);
  EXPECT_NEAR(grip->currentForce().length(), 2 * 9.81f, 0.5f);

  grip->breakForce = 0;
  EXPECT_NE(holder->object().getComponent<FixedJoint>(), nullptr) << "still there until the step";
  steps(1);
  EXPECT_EQ(holder->object().getComponent<FixedJoint>(), nullptr);
  steps(50);
  EXPECT_NEAR(held->position().y, 0.25f, 0.03f) << "fell to the floor";
}

TEST_F(JointTest, LettingGoOfAnObjectThatIsSwitchedOffStillRemovesTheJoint) {
  RigidBody* holder = box({0, 3, 0}, 1, {0.5f, 0.5f, 0.5f}, "Hand");
  holder->isKinematic = true;
  RigidBody* held = box({0, 2.4f, 0}, 2, {0.5f, 0.5f, 0.5f}, "Enemy");
  auto* grip = holder->object().addComponent<FixedJoint>();
  grip->connectedBody = held;
  steps(5);
  ASSERT_TRUE(grip->inWorld());
  held->object().setActive(false);
  grip->breakForce = 0;
  steps(1);
  EXPECT_EQ(holder->object().getComponent<FixedJoint>(), nullptr);
  held->object().setActive(true);  // back, and free
  steps(30);
  EXPECT_LT(held->position().y, 2.2f) << "fell instead of hanging from the hand again";
}

TEST_F(JointTest, ALoadAboveTheBreakForceBreaksTheJoint) {
  RigidBody* held = box({0, 2, 0}, 1, {0.5f, 0.5f, 0.5f}, "Crate");
  auto* pin = held->object().addComponent<FixedJoint>();  // to the world
  pin->breakForce = 50;
  Ref<FixedJoint> ref(pin);
  steps(20);
  EXPECT_TRUE(ref);
  EXPECT_NEAR(held->position().y, 2, 1e-3f);
  held->mass = 10;  // 98 N now
  steps(2);
  EXPECT_FALSE(held->object().getComponent<FixedJoint>());
  steps(20);
  EXPECT_LT(held->position().y, 1.9f);
}

TEST_F(JointTest, DrivesAndBreakForcesReadAndWriteInfinityAsText) {
  buildChain(1, {20000, 600});
  const TypeInfo* info = TypeRegistry::get().find("ConfigurableJoint");
  ASSERT_NE(info, nullptr);
  const FieldInfo* drive = info->field("slerpDrive");
  const FieldInfo* breakForce = info->field("breakForce");
  ASSERT_TRUE(drive && breakForce);
  void* owner = info->owner(*drive, *joint);
  EXPECT_EQ(drive->read(owner), json::parse(R"({"positionSpring": 20000, "positionDamper": 600, "maximumForce": "Infinity"})"));
  EXPECT_EQ(breakForce->read(info->owner(*breakForce, *joint)), json("Infinity"));
  ReadContext ctx;
  drive->write(owner, json::parse(R"({"positionSpring": 500, "positionDamper": 600, "maximumForce": 40})"), ctx);
  EXPECT_EQ(joint->slerpDrive, (JointDrive{500, 600, 40}));
  EXPECT_THROW(drive->write(owner, json::parse(R"({"maximumForce": "lots"})"), ctx), DataError);
  breakForce->write(info->owner(*breakForce, *joint), json("Infinity"), ctx);
  EXPECT_TRUE(std::isinf(joint->breakForce));
}

}  // namespace rr::test
