// The mode-1 player reset on small hand-built bodies.
#include <gtest/gtest.h>

#include <vector>

#include "player/hand_controller.h"
#include "player/object_out_of_bound.h"
#include "player/player_controller.h"
#include "player/player_out_of_bounds.h"
#include "render/camera.h"
#include "out_of_bounds_test_support.h"

namespace rr {
namespace {

using testing_oob::expectNear;
using OutOfBoundsTest = testing_oob::OutOfBoundsFixture;

// Sees, from inside the reset, what the volume and the player look like when a hand's
// object is switched off.
struct ResetProbe : Component {
  Ref<PlayerOutOfBounds> volume;
  Ref<PlayerController> player;
  std::vector<std::pair<bool, bool>> seen;  // (checkedTrigger, useControls)
  void onDisabled() override {
    if (volume && player) seen.emplace_back(volume->checkedTrigger, player->useControls);
  }
};

TEST_F(OutOfBoundsTest, FallingBodyIsPutAtTheResetPointStillFallingWithTheLastPartsVelocity) {
  auto* player = make("Player", {})->addComponent<PlayerController>();
  Object* root = make("Ragdoll", {0, 0, 0}, "Player");
  RigidBody* rootBody = body(root);
  Object* hips = make("Hips", {0.5f, 0, 0}, "Player", root);
  RigidBody* hipsBody = body(hips);
  Object* arm = make("Arm", {-0.5f, 0, 0}, "Ragdoll", root);
  RigidBody* armBody = body(arm);
  armBody->setVelocity({0, 0, 1});  // the last part: its velocity is the one all parts get
  Object* spare = make("Spare", {0, 0.5f, 0}, "Player", root);
  body(spare);
  spare->setActive(false);  // inactive parts are not gathered

  RigidBody* boxA = crate("BoxA", {3, 0, 0});
  RigidBody* boxB = crate("BoxB", {-3, 0, 0});
  auto* right = hand<HandController>("HandR", {2.6f, 0, 0}, boxA);
  auto* left = hand<HandController>("HandL", {-2.6f, 0, 0}, boxB);

  auto* oob = volume<PlayerOutOfBounds>({0, -3, 0}, {20, 2, 20});
  oob->playerController = player;
  oob->ragdollPlayer = root;
  oob->ragdollRoot = hips;
  oob->rightHandController = right;
  oob->leftHandController = left;
  oob->resetPoint = make("ResetPoint", {0, 10, 0});
  auto* probe = right->object().addComponent<ResetProbe>();
  probe->volume = oob;
  probe->player = player;

  int frame = 0;
  Vec3 before{};
  while (root->transform().position().y < 5 && frame < 200) {
    before = armBody->velocity();
    engine_.frame(0.02);
    ++frame;
  }
  ASSERT_LT(frame, 200) << "the body never reached the volume";
  EXPECT_GT(frame, 10);  // it really fell there

  EXPECT_EQ(root->transform().position(), (Vec3{0, 10, 0}));
  EXPECT_EQ(hips->transform().localPosition(), Vec3{});
  ASSERT_EQ(oob->ragdollParts.size(), 3u);
  EXPECT_TRUE(oob->ragdollParts[0].is(rootBody));
  EXPECT_TRUE(oob->ragdollParts[1].is(hipsBody));
  EXPECT_TRUE(oob->ragdollParts[2].is(armBody));
  // Falling fast (one more step of gravity than the frame before), and sideways like the arm.
  EXPECT_NEAR(oob->storedVelocity.z, 1, 1e-3);
  EXPECT_LT(oob->storedVelocity.y, before.y);
  EXPECT_LT(oob->storedVelocity.y, -5);
  for (RigidBody* rb : {rootBody, hipsBody, armBody}) {
    EXPECT_EQ(rb->velocity(), oob->storedVelocity) << rb->name();
    EXPECT_FALSE(rb->isKinematic) << rb->name();
  }

  // Hands emptied and back on; during the reset controls were off and the reset flagged.
  for (HandController* h : {right, left}) {
    EXPECT_FALSE(h->hasJoint);
    EXPECT_FALSE(h->GrabbedObject);
    EXPECT_TRUE(h->object().activeSelf());
  }
  // Every part that entered in that step ran the reset (each harmless after the first).
  ASSERT_FALSE(probe->seen.empty());
  for (const auto& [checked, controls] : probe->seen) {
    EXPECT_TRUE(checked);
    EXPECT_FALSE(controls);
  }
  EXPECT_TRUE(player->useControls);
  EXPECT_FALSE(oob->checkedTrigger);

  // The released joints break at the next step; the body goes on falling from the point.
  const Vec3 stored = oob->storedVelocity;
  engine_.frame(0.02);
  EXPECT_EQ(right->object().getComponent<FixedJoint>(), nullptr);
  EXPECT_EQ(left->object().getComponent<FixedJoint>(), nullptr);
  expectNear(rootBody->velocity(), stored + Vec3{0, -9.81f * 0.02f, 0}, 0.05f);
  EXPECT_LT(root->transform().position().y, 10);
  EXPECT_GT(root->transform().position().y, 9.5f);
}

TEST_F(OutOfBoundsTest, WithoutABodyTheResetStillEmptiesTheHandsAndRestoresControls) {
  auto* player = make("Player", {})->addComponent<PlayerController>();
  Object* part = make("Part", {}, "Ragdoll");
  body(part, false);
  RigidBody* boxA = crate("BoxA", {3, 0, 0});
  auto* right = hand<HandController>("HandR", {2.6f, 0, 0}, boxA);
  auto* left = hand<HandController>("HandL", {-2.6f, 0, 0}, nullptr);
  left->object().setActive(false);  // e.g. switched off by an object reset
  auto* oob = volume<PlayerOutOfBounds>({}, {2, 2, 2});
  oob->playerController = player;
  oob->rightHandController = right;
  oob->leftHandController = left;
  oob->resetPoint = make("ResetPoint", {0, 10, 0});
  frames(2);
  EXPECT_FALSE(right->hasJoint);
  EXPECT_FALSE(right->GrabbedObject);
  EXPECT_TRUE(right->object().activeSelf());
  EXPECT_TRUE(left->object().activeSelf());
  EXPECT_TRUE(player->useControls);
  EXPECT_TRUE(oob->ragdollParts.empty());
  EXPECT_EQ(part->transform().position(), Vec3{});
  EXPECT_EQ(right->object().getComponent<FixedJoint>(), nullptr);
}

TEST_F(OutOfBoundsTest, ModeOneResetNeverMovesTheCamera) {
  testing_oob::CameraJumpScene scene;
  auto* oob = scene.volume->addComponent<PlayerOutOfBounds>();
  oob->ragdollPlayer = scene.root;
  oob->ragdollRoot = scene.hips;
  oob->resetPoint = scene.point;
  oob->instantCameraUpdate = true;  // a mode-2 setting: ignored here
  scene.engine.frame(0.02);
  EXPECT_TRUE(oob->cam.is(scene.camera->getComponent<Camera>()));
  ASSERT_EQ(scene.hips->transform().position(), scene.kResetPoint);
  EXPECT_EQ(scene.camera->transform().position(), (Vec3{1, 4, -8}));
}

// A hand switched off by an object reset stays off until the next player reset switches
// both hands back on; its released joint then breaks.
TEST_F(OutOfBoundsTest, PlayerResetBringsBackAHandThatAnObjectResetSwitchedOff) {
  auto* objects = volume<ObjectOutOfBound>({0, -10, 0}, {4, 4, 4});
  objects->objResetPoint = make("ObjectPoint", {5, 2, 0});
  RigidBody* held = crate("Held", {0, -10, 0});
  RigidBody* kept = crate("Kept", {10, 0, 0});
  auto* right = hand<HandController>("HandR", {0.4f, -10, 0}, held);
  auto* left = hand<HandController>("HandL", {10.4f, 0, 0}, kept);
  objects->rightHandController = right;
  objects->leftHandController = left;
  frames(5);
  ASSERT_FALSE(right->object().activeSelf());
  ASSERT_TRUE(left->hasJoint);

  auto* player = make("Player", {})->addComponent<PlayerController>();
  Object* root = make("Ragdoll", {30, 0, 0}, "Player");
  body(root, false);
  auto* oob = volume<PlayerOutOfBounds>({30, 0, 0}, {2, 2, 2});
  oob->playerController = player;
  oob->ragdollPlayer = root;
  oob->rightHandController = right;
  oob->leftHandController = left;
  oob->resetPoint = make("ResetPoint", {30, 10, 0});
  frames(2);
  EXPECT_EQ(root->transform().position(), (Vec3{30, 10, 0}));
  for (HandController* h : {right, left}) {
    SCOPED_TRACE(h->name());
    EXPECT_TRUE(h->object().activeSelf());
    EXPECT_FALSE(h->hasJoint);
    EXPECT_FALSE(h->GrabbedObject);
    EXPECT_EQ(h->object().getComponent<FixedJoint>(), nullptr);
  }
}

}  // namespace
}  // namespace rr
