// The mode-1 player reset on the real humanoid: it walks off the edge of the world, falls
// into the volume, comes back at the reset point still falling, and stands up again.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "physics/box_collider.h"
#include "physics/fixed_joint.h"
#include "physics/rigid_body.h"
#include "player/hand_controller.h"
#include "player/player_controller.h"
#include "player/player_out_of_bounds.h"
#include "player_test_support.h"

namespace rr {
namespace {

class OutOfBoundsHumanoidTest : public testing::PlayerLevel {
 protected:
  // A box held by `hand` through a fixed joint, as a grab leaves it.
  HandController* holdBox(const char* handPath, const char* boxName) {
    Object* handObject = find(handPath);
    EXPECT_NE(handObject, nullptr) << handPath;
    auto* hand = handObject->addComponent<HandController>();
    hand->Player_Controller = player_;
    hand->isLeft = std::string(handPath).ends_with("HandL");
    Object* box = game_.engine().createObject(boxName);
    box->setTag("CanBeGrabbed");
    box->transform().setPosition(handObject->transform().position() + Vec3{0, 0, 0.2f});
    auto* rb = box->addComponent<RigidBody>();
    rb->mass = 0.5f;
    box->addComponent<BoxCollider>()->size = {0.15f, 0.15f, 0.15f};
    handObject->addComponent<FixedJoint>()->connectedBody = rb;
    hand->hasJoint = true;
    hand->GrabbedObject = rb;
    // With its arm off a hand lets go in its next frame; the reset must find the holds.
    (hand->isLeft ? player_->leftbuttonpressed : player_->rightbuttonpressed) = true;
    return hand;
  }
};

TEST_F(OutOfBoundsHumanoidTest, FallenPlayerComesBackFallingWithBothHandsEmptiedAndStandsAgain) {
  // The floor ends at x = 100: the player starts past it and falls.
  load("[150, 0, 0]", R"(
    {"id": "reset", "name": "ResetPoint", "position": [0, 3, 0]},
    {"name": "OutOfBounds", "position": [0, -12, 0],
     "components": [{"type": "BoxCollider", "fields": {"size": [400, 4, 400], "isTrigger": true}},
                    {"type": "PlayerOutOfBounds", "fields": {"playerController": {"ref": "player/controller"},
                      "ragdollPlayer": {"ref": "player/body"}, "ragdollRoot": {"ref": "player/Hips"},
                      "resetPoint": {"ref": "reset"}}}]})");
  auto* oob = game_.engine().findFirst<PlayerOutOfBounds>();
  ASSERT_NE(oob, nullptr);
  HandController* right = holdBox("Player/Ragdoll/Hips/Spine/Chest/UpperArmR/LowerArmR/HandR", "BoxR");
  HandController* left = holdBox("Player/Ragdoll/Hips/Spine/Chest/UpperArmL/LowerArmL/HandL", "BoxL");
  oob->rightHandController = right;
  oob->leftHandController = left;
  Object* body = find("Player/Ragdoll");
  Object* hips = find("Player/Ragdoll/Hips");
  ASSERT_TRUE(body && hips);
  ASSERT_TRUE(player_->ragdollPlayer.is(hips));

  int frames = 0;
  while (body->transform().position().y < 2 && frames < 400) {
    frame();
    ++frames;
  }
  ASSERT_LT(frames, 400) << "the body never came back";
  EXPECT_GT(frames, 50);  // it fell more than 12 m first

  EXPECT_EQ(body->transform().position(), (Vec3{0, 3, 0}));
  EXPECT_EQ(hips->transform().localPosition(), Vec3{});
  // The hands were switched off while the parts were gathered: 14 of the 16 bodies.
  EXPECT_EQ(oob->ragdollParts.size(), 14u);
  ASSERT_FALSE(oob->ragdollParts.empty());
  EXPECT_EQ(oob->ragdollParts.back()->name(), "FootR");
  EXPECT_LT(oob->storedVelocity.y, -10);  // still falling fast
  for (const Ref<RigidBody>& part : oob->ragdollParts) {
    EXPECT_EQ(part->velocity(), oob->storedVelocity) << part->object().path();
    EXPECT_FALSE(part->isKinematic);
  }
  for (HandController* h : {right, left}) {
    EXPECT_TRUE(h->object().activeSelf());
    EXPECT_FALSE(h->hasJoint);
    EXPECT_FALSE(h->GrabbedObject);
  }
  EXPECT_TRUE(player_->useControls);
  EXPECT_FALSE(oob->checkedTrigger);

  frame();
  EXPECT_EQ(find("Player/Ragdoll/Hips/Spine/Chest/UpperArmR/LowerArmR/HandR")->getComponent<FixedJoint>(), nullptr);
  EXPECT_EQ(find("Player/Ragdoll/Hips/Spine/Chest/UpperArmL/LowerArmL/HandL")->getComponent<FixedJoint>(), nullptr);

  // Limp from the fall, it lands by the reset point and gets up.
  run(6);
  EXPECT_FALSE(player_->ragdollMode);
  EXPECT_FALSE(player_->inAir);
  const Vec3 at = rootPosition();
  EXPECT_LT(std::abs(at.x), 3);
  EXPECT_LT(std::abs(at.z), 3);
  EXPECT_GT(at.y, 0.5f);
  EXPECT_LT(tiltDegrees(), 15);
}

}  // namespace
}  // namespace rr
