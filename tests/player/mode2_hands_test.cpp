/*
 * Checks when a hand of the second player type takes hold of an object and when it lets go. A grab
 * needs the arm axis held, the player's controls on and a tagged body off the player's own layer;
 * releasing the axis or losing the joint empties the hand again. Contacts are mostly handed
 * straight to the hand, so the crates need not be near it, and the last test lets the physics
 * world deliver one. An axis change reaches the hand through a frame, so one runs between the two.
 */
#include "player/hand_controller_new_mode.h"

#include <gtest/gtest.h>

#include "mode2_test_support.h"
#include "physics/contact.h"
#include "physics/fixed_joint.h"
#include "player/hand_grip.h"

namespace rr {
namespace {

using testing::Mode2Level;

// Grabbable crates floating out of reach (the hits are delivered by hand), one on the
// player's own layer, and an untagged one.
constexpr const char* kCrates = R"({"name": "Crate", "tag": "CanBeGrabbed", "position": [4, 1, 0],
   "components": [{"type": "RigidBody", "fields": {"useGravity": false}}, {"type": "BoxCollider"}]},
  {"name": "OwnLayerCrate", "tag": "CanBeGrabbed", "layer": "Player", "position": [-4, 1, 0],
   "components": [{"type": "RigidBody", "fields": {"useGravity": false}}, {"type": "BoxCollider"}]},
  {"name": "PlainCrate", "position": [0, 1, 6],
   "components": [{"type": "RigidBody", "fields": {"useGravity": false}}, {"type": "BoxCollider"}]})";

struct Arm {
  const char* what;
  bool left;
  const char* axis;
};

class Mode2Hands : public Mode2Level {
 protected:
  // Stands in for the physics world, with the body looked up on the named object. The ASSERT ends
  // this helper alone, so the calling test goes on after an unknown name.
  void hit(HandControllerNewMode& hand, const std::string& object) {
    Contact contact;
    contact.otherObject = find(object);
    ASSERT_NE(contact.otherObject, nullptr);
    contact.rigidBody = contact.otherObject->getComponent<RigidBody>();
    hand.onContactEnter(contact);
  }
  HandControllerNewMode& hand(bool left) {
    return left ? *player_->HandControllerLeft.get() : *player_->HandControllerRight.get();
  }
};

TEST_F(Mode2Hands, AHandGrabsOnlyWhileItsArmInputIsHeldAndLetsGoTheNextFrame) {
  const Arm arms[] = {{"left", true, "Fire1"}, {"right", false, "Fire2"}};
  for (const Arm& arm : arms) {
    SCOPED_TRACE(arm.what);
    load("[0, 0, 0]", kCrates);
    run(0.2);
    HandControllerNewMode& h = hand(arm.left);
    RigidBody* crate = find("Crate")->getComponent<RigidBody>();

    hit(h, "Crate");
    EXPECT_FALSE(h.hasJoint) << "arm released: no grab";
    EXPECT_FALSE(hand_grip::holding(h));

    game_.input().setAxis(arm.axis, 1);
    frame();
    // The two refused crates come while the hand is empty and the axis held, so the layer or the
    // tag alone can be the reason for the refusal.
    hit(h, "OwnLayerCrate");
    hit(h, "PlainCrate");
    EXPECT_FALSE(h.hasJoint) << "the player's own layer and untagged objects are not grabbed";
    hit(h, "Crate");
    EXPECT_TRUE(h.hasJoint);
    EXPECT_EQ(h.GrabbedObject.get(), crate);
    EXPECT_TRUE(hand_grip::holding(h));
    EXPECT_FALSE(hand(!arm.left).hasJoint) << "the other hand is not involved";

    frame();
    frame();
    EXPECT_TRUE(h.hasJoint) << "held while the input is held";
    EXPECT_TRUE(hand_grip::holding(h));

    game_.input().setAxis(arm.axis, 0);
    frame();
    EXPECT_FALSE(h.hasJoint) << "lets go in the first frame the input is up";
    EXPECT_EQ(h.GrabbedObject.get(), nullptr);
    // The hand's own fields are empty in the release frame, but the joint is checked one frame
    // later, once its removal has had time to happen.
    frame();
    EXPECT_FALSE(hand_grip::holding(h)) << "the joint is gone";
  }
}

TEST_F(Mode2Hands, TheHandsFollowTheAxesNamedByReachLeftAndReachRight) {
  load("[0, 0, 0]", kCrates);
  run(0.2);
  // Renamed after loading, so the test also shows that the hand reads the name during play and
  // does not keep the one it started with.
  player_->reachLeft = "GrabL";
  HandControllerNewMode& left = hand(true);
  game_.input().setAxis("Fire1", 1);
  frame();
  hit(left, "Crate");
  EXPECT_FALSE(left.hasJoint) << "Fire1 raises the arm but does not hold this hand";
  game_.input().setAxis("GrabL", 1);
  frame();
  hit(left, "Crate");
  ASSERT_TRUE(left.hasJoint);
  game_.input().setAxis("GrabL", 0);
  frame();
  EXPECT_FALSE(left.hasJoint);
}

TEST_F(Mode2Hands, WithoutControlsAHandNeitherGrabsNorLetsGo) {
  load("[0, 0, 0]", kCrates);
  run(0.2);
  HandControllerNewMode& right = hand(false);
  game_.input().setAxis("Fire2", 1);
  frame();
  player_->useControls = false;
  hit(right, "Crate");
  EXPECT_FALSE(right.hasJoint);
  player_->useControls = true;
  hit(right, "Crate");
  ASSERT_TRUE(right.hasJoint);
  // With the controls off, the released axis goes unnoticed and the hold outlasts the frame.
  player_->useControls = false;
  game_.input().setAxis("Fire2", 0);
  frame();
  EXPECT_TRUE(right.hasJoint) << "the release check waits for the controls";
  player_->useControls = true;
  frame();
  EXPECT_FALSE(right.hasJoint);
}

TEST_F(Mode2Hands, AJointThatBreaksEmptiesTheHand) {
  load("[0, 0, 0]", kCrates);
  run(0.2);
  HandControllerNewMode& left = hand(true);
  game_.input().setAxis("Fire1", 1);
  frame();
  hit(left, "Crate");
  ASSERT_TRUE(left.hasJoint);
  // Something else breaks the hold while the arm is still held.
  left.getComponent<FixedJoint>()->breakForce = 0;
  // The axis stays at 1, so the emptied fields come from the broken joint and not from a release;
  // two frames leave time for the break and for the hand to notice it.
  frame();
  frame();
  EXPECT_FALSE(left.hasJoint);
  EXPECT_EQ(left.GrabbedObject.get(), nullptr);
}

TEST_F(Mode2Hands, AHandWithoutItsPlayerSaysSoOnceAndGrabsNothing) {
  load("[0, 0, 0]", kCrates);
  run(0.2);
  HandControllerNewMode& left = hand(true);
  left.Player_Controller = nullptr;
  game_.input().setAxis("Fire1", 1);
  frame();
  hit(left, "Crate");
  hit(left, "Crate");
  frame();
  EXPECT_FALSE(left.hasJoint);
  EXPECT_EQ(log_.count("HandControllerNewMode " + left.object().path() +
                       ": Player_Controller is not set; the hand grabs nothing"),
            1u);
}

// A crate put onto the left hand by the physics world: the held arm takes it.
TEST_F(Mode2Hands, AHeldArmGrabsTheCrateItTouches) {
  // Kinematic and 20 units up, the crate does not fall onto the body while it settles, and later
  // it stays where it is put, at the hand.
  load("[0, 0, 0]", R"({"name": "Crate", "tag": "CanBeGrabbed", "position": [0, 20, 0],
     "components": [{"type": "RigidBody", "fields": {"isKinematic": true}},
                    {"type": "BoxCollider", "fields": {"size": [0.3, 0.3, 0.3]}}]})");
  run(0.5);
  HandControllerNewMode& left = hand(true);
  game_.input().setAxis("Fire1", 1);
  frame();
  find("Crate")->transform().setPosition(left.transform().position());
  for (int i = 0; i < 5 && !left.hasJoint; ++i) frame();
  EXPECT_TRUE(left.hasJoint);
  EXPECT_EQ(left.GrabbedObject.get(), find("Crate")->getComponent<RigidBody>());
}

}  // namespace
}  // namespace rr
