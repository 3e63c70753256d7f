// Object resets, the platform rider and the mode-2 player reset on small hand-built bodies.
#include <gtest/gtest.h>

#include "player/hand_controller.h"
#include "player/hand_controller_new_mode.h"
#include "player/object_out_of_bound.h"
#include "player/parent_player.h"
#include "player/player_controller_new_mode.h"
#include "player/player_out_of_bounds_new_mode.h"
#include "render/camera.h"
#include "out_of_bounds_test_support.h"

namespace rr {
namespace {

using testing_oob::expectNear;
using OutOfBoundsObjectsTest = testing_oob::OutOfBoundsFixture;

// Each row puts a still body inside the volume and changes nothing but its layer, so the position
// after the frames shows whether that layer sets off the reset.
TEST_F(OutOfBoundsObjectsTest, OnlyThePlayersLayersTriggerTheReset) {
  struct Case {
    const char* layer;
    bool resets;
  } cases[] = {{"Player", true}, {"Ragdoll", true}, {"Default", false}, {"RagdollHands", false}, {"World", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layer);
    // A fresh engine and world for each row, so a body or volume from the row before can't take
    // part. The world is built on the engine and goes before it.
    Engine engine;
    PhysicsWorld physics(engine);
    Object* root = engine.createObject("Ragdoll");
    root->setLayer(Layers::nameToLayer(c.layer));
    auto* rb = root->addComponent<RigidBody>();
    // With gravity the body would sink in every row and the exact position comparisons below would
    // fail.
    rb->useGravity = false;
    root->addComponent<SphereCollider>();
    Object* point = engine.createObject("ResetPoint");
    point->transform().setPosition({0, 10, 0});
    Object* v = engine.createObject("Volume");
    auto* box = v->addComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {4, 4, 4};
    // No player controller and no hands are set: moving the body must work without them.
    auto* oob = v->addComponent<PlayerOutOfBoundsNewMode>();
    oob->ragdollPlayer = root;
    oob->resetPoint = point;
    for (int i = 0; i < 3; ++i) engine.frame(0.02);
    EXPECT_EQ(root->transform().position(), (c.resets ? Vec3{0, 10, 0} : Vec3{}));
  }
}

TEST_F(OutOfBoundsObjectsTest, ModeTwoResetEmptiesItsHands) {
  auto* player = make("Player", {})->addComponent<PlayerControllerNewMode>();
  Object* root = make("Ragdoll", {}, "Ragdoll");
  body(root, false);
  RigidBody* boxA = crate("BoxA", {3, 0, 0});
  auto* right = hand<HandControllerNewMode>("HandR", {2.6f, 0, 0}, boxA);
  auto* left = hand<HandControllerNewMode>("HandL", {-2.6f, 0, 0}, nullptr);
  // The box reaches 1 m from the origin, so Ragdoll is inside while the hands at x = 2.6 and -2.6
  // are not. The left hand is empty, which the reset has to cope with too.
  auto* oob = volume<PlayerOutOfBoundsNewMode>({}, {2, 2, 2});
  oob->playerController = player;
  oob->ragdollPlayer = root;
  oob->rightHandController = right;
  oob->leftHandController = left;
  oob->resetPoint = make("ResetPoint", {0, 10, 0});
  // The second frame is for the joint: clearing hasJoint only releases it, and the FixedJoint
  // itself goes a step later.
  frames(2);
  EXPECT_FALSE(right->hasJoint);
  EXPECT_FALSE(right->GrabbedObject);
  EXPECT_TRUE(right->object().activeSelf());
  EXPECT_EQ(right->object().getComponent<FixedJoint>(), nullptr);
  EXPECT_TRUE(player->useControls);
  EXPECT_TRUE(PlayerControllerNewMode::instance.is(player));

  // The reset reaches the player by reference; the class-wide slot keeps the first player
  // until it is gone.
  auto* second = make("Player2", {})->addComponent<PlayerControllerNewMode>();
  EXPECT_TRUE(PlayerControllerNewMode::instance.is(player));
  Object::destroy(&player->object());
  // Lets the destruction finish before Player3 is made. Player2, created while the slot was taken,
  // does not inherit it; the next player created takes it.
  frames(1);
  auto* third = make("Player3", {})->addComponent<PlayerControllerNewMode>();
  EXPECT_TRUE(PlayerControllerNewMode::instance.is(third));
  (void)second;
}

TEST_F(OutOfBoundsObjectsTest, FallenGrabbableObjectsGoBackAndTheHoldingHandLetsGo) {
  Object* objectPoint = make("ObjectPoint", {5, 2, 0});
  // Spans x from -2 to 2 and y from -12 to -8: Held, Loose, Plain and Limb start inside, Kept at x
  // = 10 outside.
  auto* objects = volume<ObjectOutOfBound>({0, -10, 0}, {4, 4, 4});
  objects->objResetPoint = objectPoint;

  RigidBody* held = crate("Held", {0, -10, 0});
  RigidBody* kept = crate("Kept", {10, 0, 0});
  RigidBody* loose = crate("Loose", {1, -10, 0});
  loose->setVelocity({0, -2, 0});
  RigidBody* plain = crate("Plain", {-1, -10, 0}, false);  // not grabbable: stays
  Object* limb = make("Limb", {0, -11, 0}, "Player");       // the player's own body: stays
  // Tagged like a crate, so that its layer is the only thing left to keep it in place.
  limb->setTag("CanBeGrabbed");
  body(limb, false);
  auto* right = hand<HandController>("HandR", {0.4f, -10, 0}, held);
  auto* left = hand<HandController>("HandL", {10.4f, 0, 0}, kept);
  objects->rightHandController = right;
  objects->leftHandController = left;

  // Just one frame, because the positions are compared exactly: Loose keeps its 2 m/s, and another
  // step of 0.02 s would carry it about 0.04 m past the point.
  frames(1);
  EXPECT_EQ(held->object().transform().position(), (Vec3{5, 2, 0}));
  EXPECT_EQ(loose->object().transform().position(), (Vec3{5, 2, 0}));
  expectNear(loose->velocity(), {0, -2, 0});  // moved, not stopped
  EXPECT_TRUE(objects->rb.is(loose));  // the later collider is told last
  EXPECT_EQ(plain->object().transform().position(), (Vec3{-1, -10, 0}));
  EXPECT_EQ(limb->transform().position(), (Vec3{0, -11, 0}));

  EXPECT_FALSE(right->hasJoint);
  EXPECT_FALSE(right->GrabbedObject);
  // Unlike the player reset, which switches the hands back on, the object reset leaves the emptied
  // hand off.
  EXPECT_FALSE(right->object().activeSelf());
  EXPECT_TRUE(left->hasJoint);  // held something else
  EXPECT_TRUE(left->GrabbedObject.is(kept));
  EXPECT_TRUE(left->object().activeSelf());
  // More frames show that the right hand doesn't come back on by itself and that the left hand's
  // joint outlasts the reset.
  frames(5);
  EXPECT_FALSE(right->object().activeSelf());
  EXPECT_NE(left->object().getComponent<FixedJoint>(), nullptr);
}

TEST_F(OutOfBoundsObjectsTest, PlatformVolumeCarriesThePlayerWhileInsideAndLetsItGoOnLeaving) {
  // The platform is moved by code, like a tween moves it; the player floats inside the
  // volume so that only the re-parenting can carry it.
  Object* platform = make("Platform", {0, 0, 0}, "World");
  Object* rider = make("Rider", {0, 1, 0}, "Default", platform);
  auto* trigger = rider->addComponent<BoxCollider>();
  trigger->isTrigger = true;
  // Centred at y = 1, the volume covers y from 0.2 to 1.8. The player's box covers 0.15 to 0.65,
  // so it overlaps from the start.
  trigger->size = {4, 1.6f, 4};
  auto* parent = rider->addComponent<ParentPlayer>();
  Object* player = make("PlayerBody", {0, 0.4f, 0}, "Player");
  player->addComponent<RigidBody>()->useGravity = false;
  player->addComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
  parent->player = player;
  Object* stranger = make("Stranger", {1, 0.4f, 1});  // not the player's layer
  body(stranger, false);

  // The player has to be a child of the rider before the start position is taken, or the first
  // platform moves would leave it behind.
  frames(2);
  EXPECT_EQ(player->parent(), rider);
  EXPECT_EQ(stranger->parent(), nullptr);

  const Vec3 start = player->transform().position();
  for (int i = 0; i < 50; ++i) {
    platform->transform().setPosition(platform->transform().position() + Vec3{0.02f, 0, 0});
    engine_.frame(0.02);
  }
  // 50 moves of 0.02 m add up to 1 m; the tolerance absorbs the rounding of that many float
  // additions.
  expectNear(player->transform().position() - start, {1, 0, 0}, 1e-3f);
  EXPECT_EQ(player->parent(), rider);

  player->transform().setPosition({10, 5, 0});  // out of the volume
  frames(2);
  EXPECT_EQ(player->parent(), nullptr);
  // Letting go keeps the world position. The rider is at (1, 1, 0) by now, so a kept local offset
  // would have put the player at (9, 4, 0).
  expectNear(player->transform().position(), {10, 5, 0}, 1e-3f);
}

// A course level's template cannot name the scene's player: its platform volumes carry the
// registered mode-2 player instead.
TEST_F(OutOfBoundsObjectsTest, AVolumeWithoutAPlayerCarriesTheCoursePlayer) {
  Object* rider = make("Rider", {0, 1, 0}, "Default");
  auto* trigger = rider->addComponent<BoxCollider>();
  trigger->isTrigger = true;
  trigger->size = {4, 1.6f, 4};
  rider->addComponent<ParentPlayer>();
  Object* course = make("CoursePlayer", {0, 0, 0});
  course->addComponent<PlayerControllerNewMode>();
  // The collider that enters is on this child, yet the object holding the controller is the one
  // re-parented.
  Object* part = make("Body", {0, 0.4f, 0}, "Player", course);
  part->addComponent<RigidBody>()->useGravity = false;
  part->addComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
  frames(2);
  EXPECT_EQ(course->parent(), rider);
  // Moving the course player takes Body out of the volume with it, and the child's leaving frees
  // the whole player.
  course->transform().setPosition({10, 5, 0});
  frames(2);
  EXPECT_EQ(course->parent(), nullptr);
}

// Mode 2 carries the camera by the same jump as ragdollRoot when asked.
TEST_F(OutOfBoundsObjectsTest, ModeTwoCameraJumpsWithTheBodyOnlyWithInstantCameraUpdate) {
  for (bool instant : {true, false}) {
    SCOPED_TRACE(instant);
    testing_oob::CameraJumpScene scene;
    auto* player = scene.engine.createObject("Player")->addComponent<PlayerControllerNewMode>();
    auto* oob = scene.volume->addComponent<PlayerOutOfBoundsNewMode>();
    oob->playerController = player;
    oob->ragdollPlayer = scene.root;
    oob->ragdollRoot = scene.hips;
    oob->resetPoint = scene.point;
    oob->instantCameraUpdate = instant;
    scene.engine.frame(0.02);
    // The test never sets cam: the component finds the scene's camera itself.
    EXPECT_TRUE(oob->cam.is(scene.camera->getComponent<Camera>()));
    // Stops here if the body did not jump, since an unmoved camera would then prove nothing.
    ASSERT_EQ(scene.root->transform().position(), scene.kResetPoint);
    EXPECT_EQ(scene.hips->transform().position(), scene.kResetPoint);
    // With the setting on, the camera keeps its offset from the hips across the jump; with it off,
    // it stays where the scene put it.
    expectNear(scene.camera->transform().position(),
               instant ? scene.kResetPoint + scene.kCameraFromHips : Vec3{1, 4, -8});
  }
}

}  // namespace
}  // namespace rr
