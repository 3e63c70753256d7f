// The mode-1 hands on the real humanoid: grabbing on contact, letting go with the arm,
// throwing on release, and the arm buttons' flags, pictures and tutorial reports.
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "gameflow/game_controller.h"
#include "hand_test_support.h"
#include "scene/reflection.h"
#include "ui/image.h"

namespace rr {

// Records what the arm buttons report to the tutorial; `fail` makes the report throw.
class ArmsTutorialProbe : public TutorialHandler {
 public:
  // One entry per successful report, holding the delay it was given. A failing report throws
  // before it is added, so it leaves no entry.
  std::vector<float> reports;
  bool fail = false;
  void UpdateTutorialState(float delay) override {
    if (fail) throw std::runtime_error("tutorial step is broken");
    reports.push_back(delay);
  }
};

// The scene text below creates the probe by its type name, so the type has to be registered under
// that name.
RR_REFLECT(ArmsTutorialProbe) { t.operation("UpdateTutorialState", &ArmsTutorialProbe::UpdateTutorialState); }

namespace {

using testing::HandsLevel;

// The registry with the in-game screen's two hand buttons and their pictures, and a
// tutorial probe.
constexpr const char* kHandButtonsScreen = R"({"name": "Registry", "components": [
    {"type": "GameController", "fields": {"ref_GameplayUIHandler": {"ref": "ui"},
                                          "ref_TutorialHandler": {"ref": "tutorial"}}},
    {"type": "GameplayUIHandler", "id": "ui", "fields": {
       "GrabLeft": {"ref": "grabLeft"}, "GrabRight": {"ref": "grabRight"},
       "images": ["ui/hand_left.png", "ui/hand_right.png"]}},
    {"type": "ArmsTutorialProbe", "id": "tutorial"}],
  "children": [
    {"name": "GrabLeft", "components": [{"type": "Image", "fields": {"sprite": "ui/idle.png"}},
                                        {"type": "Button", "id": "grabLeft"}]},
    {"name": "GrabRight", "components": [{"type": "Image", "fields": {"sprite": "ui/idle.png"}},
                                         {"type": "Button", "id": "grabRight"}]}]})";

class HandsTest : public HandsLevel {
 protected:
  // ASSERT_NE leaves only this function when it fails; the calling test carries on with tutorial_
  // still null.
  void loadWithScreen() {
    load("[0, 0, 0]", kHandButtonsScreen);
    tutorial_ = game_.engine().findFirst<ArmsTutorialProbe>();
    ASSERT_NE(tutorial_, nullptr);
  }
  // Both buttons start with ui/idle.png, so any other name means that an arm button changed the
  // picture. The reference is to the live field, not to a copy.
  const std::string& sprite(const char* button) { return find(std::string("Registry/") + button)->getComponent<Image>()->sprite; }

  // The throw's change of velocity: impulses of -60 along the body's forward and -20 along its up.
  static Vec3 throwKick(const RigidBody& b) {
    // Impulse divided by mass: a 2 kg box from box() gains 30 m/s against its forward and 10 m/s
    // against its up. The axes are the body's current ones, so tests work this out just before the
    // throw.
    return (b.transform().forward() * -60 + b.transform().up() * -20) / b.mass;
  }

  ArmsTutorialProbe* tutorial_ = nullptr;
};

::testing::AssertionResult near(Vec3 a, Vec3 b, float tolerance = 1e-3f) {
  // The tolerance applies to the distance between the points, not to each axis. A NaN in either
  // one makes the comparison false and so counts as a failure.
  if ((a - b).length() <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                       << ", " << b.z << ")";
}

TEST_F(HandsTest, AnArmThatIsOnHoldsWhatItsHandTouchesUntilSwitchedOffThenThrowsIt) {
  loadWithScreen();
  player_->LeftButtonPressed();
  EXPECT_TRUE(player_->leftbuttonpressed);
  EXPECT_EQ(sprite("GrabLeft"), "ui/hand_left.png");
  // The arm is switched on before the box appears. With the arm off, the hold would be let go in
  // the same frame that made it.
  RigidBody* crate = box("Crate", at(left()), false);
  frame();
  ASSERT_TRUE(left().hasJoint);
  EXPECT_EQ(left().GrabbedObject.get(), crate);
  ASSERT_NE(hold(left()), nullptr);
  EXPECT_EQ(hold(left())->connectedBody.get(), crate);
  EXPECT_EQ(hold(left())->breakForce, std::numeric_limits<float>::infinity());
  run(0.3);
  EXPECT_TRUE(left().hasJoint) << "held while the arm is on";
  EXPECT_TRUE(hold(left()) && hold(left())->inWorld());
  EXPECT_FALSE(right().hasJoint);

  // No frame runs between this reading and the check after the button press, so gravity and the
  // joint add nothing and the difference is the kick alone.
  const Vec3 before = crate->velocity();
  const Vec3 kick = throwKick(*crate);
  player_->LeftButtonPressed();
  EXPECT_FALSE(player_->leftbuttonpressed);
  EXPECT_TRUE(near(crate->velocity() - before, kick));
  EXPECT_TRUE(left().hasJoint) << "the hand lets go in its own step";
  EXPECT_EQ(sprite("GrabLeft"), "ui/hand_left.png");

  // The press only sets breakForce to 0; the joint component is still there. The next frame clears
  // the hand's flag and its GrabbedObject and removes the joint.
  ASSERT_NE(hold(left()), nullptr);
  EXPECT_EQ(hold(left())->breakForce, 0.0f) << "let go before the kick";
  frame();
  EXPECT_FALSE(left().hasJoint);
  EXPECT_FALSE(left().GrabbedObject);
  EXPECT_EQ(hold(left()), nullptr) << "the physics step removed the hold before stepping";
  frame();
  EXPECT_EQ(hold(left()), nullptr) << "the physics step removed the hold";
  EXPECT_EQ(errors(), 0u) << ::testing::PrintToString(log_.texts());
}

TEST_F(HandsTest, AHandWhoseArmIsOffSticksForOneFrameThenLetsGo) {
  load();
  // Kinematic, so the box stays where it was put and the touch goes on, which the last check
  // needs. The trailing underscore keeps the name from hiding the hold() helper.
  RigidBody* hold_ = box("Hold", at(right()), true);
  // Two things happen within this frame: the contact makes the joint, then the hand's own step
  // finds the arm off and sets its breakForce to 0. The joint itself is gone one frame later.
  frame();
  ASSERT_NE(hold(right()), nullptr) << "the touch made a hold";
  EXPECT_EQ(hold(right())->connectedBody.get(), hold_);
  EXPECT_EQ(hold(right())->breakForce, 0.0f) << "and the same frame's step let it go";
  EXPECT_FALSE(right().hasJoint);
  EXPECT_FALSE(right().GrabbedObject);
  frame();
  EXPECT_EQ(hold(right()), nullptr);
  run(0.2);
  EXPECT_EQ(hold(right()), nullptr) << "a touch that goes on grabs no more";
}

TEST_F(HandsTest, NothingIsGrabbedWithoutTheTagOnThePlayersLayerOrWithoutControls) {
  struct Case {
    const char* what;
    const char* tag;
    const char* layer;
    bool controls;
  };
  for (const Case& c : {Case{"untagged", "Untagged", "World", true}, Case{"on the player's layer", "CanBeGrabbed", "Player", true},
                        Case{"controls off", "CanBeGrabbed", "World", false}}) {
    SCOPED_TRACE(c.what);
    load();
    // The arm is on in every case, so what prevents the grab is the tag, the layer or the controls
    // being tested.
    player_->leftbuttonpressed = true;
    player_->useControls = c.controls;
    box("Thing", at(left()), true, c.tag, c.layer);
    // Checked after each frame, because a hold that lasted a single frame would be missed by one
    // check at the end.
    for (int i = 0; i < 5; ++i) {
      frame();
      EXPECT_EQ(hold(left()), nullptr);
      EXPECT_FALSE(left().hasJoint);
    }
  }
}

TEST_F(HandsTest, BendSwitchesBothArmsOnAndReleaseThrowsBothHolds) {
  loadWithScreen();
  player_->bendbuttonpressed();
  EXPECT_TRUE(player_->bendpressed);
  EXPECT_TRUE(player_->leftbuttonpressed);
  EXPECT_TRUE(player_->rightbuttonpressed);
  EXPECT_EQ(sprite("GrabLeft"), "ui/idle.png") << "bend is not the toggle";
  RigidBody* a = box("A", at(left()), false);
  RigidBody* b = box("B", at(right()), false);
  frame();
  // Ending the bend levels mouseYaxis at 0.5 but leaves both arm flags set, so the boxes stay held
  // until the release button.
  player_->bendbuttonunpressed();
  EXPECT_FALSE(player_->bendpressed);
  EXPECT_EQ(player_->mouseYaxis, 0.5f);
  frame();
  ASSERT_TRUE(left().hasJoint && right().hasJoint) << "the arms stay on after the bend";

  const Vec3 va = a->velocity(), vb = b->velocity();
  const Vec3 ka = throwKick(*a), kb = throwKick(*b);
  // Bend goes on again so that the release has all three flags to clear. No frame runs before the
  // velocities are compared, so each difference is that box's kick alone.
  player_->bendbuttonpressed();
  player_->ReleaseButtonPressed();
  EXPECT_FALSE(player_->bendpressed);
  EXPECT_FALSE(player_->leftbuttonpressed);
  EXPECT_FALSE(player_->rightbuttonpressed);
  EXPECT_TRUE(near(a->velocity() - va, ka));
  EXPECT_TRUE(near(b->velocity() - vb, kb));
  EXPECT_EQ(sprite("GrabLeft"), "ui/hand_left.png");
  EXPECT_EQ(sprite("GrabRight"), "ui/hand_right.png");
  frame();
  EXPECT_FALSE(left().hasJoint);
  EXPECT_FALSE(right().hasJoint);
}

TEST_F(HandsTest, InTheTutorialEachButtonReportsItsFirstPressOnlyAndPicturesStay) {
  loadWithScreen();
  player_->isTutorial = true;
  // Placed 3 m off along both x and z, out of reach of the hands: its mass has to change through
  // the buttons and not through a grab.
  RigidBody* heavy = box("TutorialCrate", Vec3{3, 0.05f, 3}, false);
  player_->grabObjForTut = &heavy->object();
  // The second round presses all four buttons again. Only the first round may report, which gives
  // four entries of 1.5 and not eight.
  for (int i = 0; i < 2; ++i) {
    player_->LeftButtonPressed();
    player_->rightButtonPressed();
    player_->bendbuttonpressed();
    player_->lookupbuttonpressed();
  }
  EXPECT_EQ(tutorial_->reports, std::vector<float>(4, 1.5f));
  EXPECT_TRUE(player_->isLeftBtnPressTut && player_->isRightBtnPressTut && player_->isGrabbedTut && player_->isLookupTut);
  // box() made it 2 kg, so the presses have raised the mass of the object in grabObjForTut.
  EXPECT_EQ(heavy->mass, 5.0f);
  EXPECT_EQ(sprite("GrabLeft"), "ui/idle.png");
  EXPECT_EQ(sprite("GrabRight"), "ui/idle.png");
  // Look-up toggled twice: off again, and level.
  EXPECT_FALSE(player_->lookuppressed);
  EXPECT_EQ(player_->mouseYaxis, 0.5f);
  // A third press switches it on again, so after its single report the button still works as a
  // toggle.
  player_->lookupbuttonpressed();
  EXPECT_TRUE(player_->lookuppressed);
}

TEST_F(HandsTest, AFailureInsideAnArmToggleIsLoggedAndTheFlagStaysWhereItGot) {
  loadWithScreen();
  player_->isTutorial = true;
  tutorial_->fail = true;
  player_->LeftButtonPressed();
  player_->rightButtonPressed();
  // One line for each of the two buttons, made of the prefix and the exception's own text. The
  // exception is caught inside the toggle and does not reach the test.
  EXPECT_EQ(log_.count("ErrorMessage_tutorial step is broken"), 2u) << ::testing::PrintToString(log_.texts());
  EXPECT_TRUE(log_.contains(LogLevel::Error, "ErrorMessage_tutorial step is broken"));
  // The flag was switched before the report threw, and it is not rolled back.
  EXPECT_TRUE(player_->leftbuttonpressed);
  EXPECT_TRUE(player_->rightbuttonpressed);
  tutorial_->fail = false;
  player_->LeftButtonPressed();
  EXPECT_FALSE(player_->leftbuttonpressed) << "the first press was reported already";
  // Still empty with the probe working again: the failed press used up the one report, and it is
  // not sent a second time.
  EXPECT_TRUE(tutorial_->reports.empty());
}

TEST_F(HandsTest, WithoutTheInGameScreenTheArmsStillToggle) {
  load();
  player_->LeftButtonPressed();
  EXPECT_TRUE(player_->leftbuttonpressed);
  player_->LeftButtonPressed();
  EXPECT_FALSE(player_->leftbuttonpressed);
  // Each press logs one error about the missing button, and the flag changes all the same.
  EXPECT_EQ(errors(), 2u) << ::testing::PrintToString(log_.texts());
  EXPECT_NE(errorWith("left hand button"), "");
}

TEST_F(HandsTest, AHandWithoutItsPlayerSaysSoOnceAndGrabsNothing) {
  load();
  // Cleared before the box appears, so the hand has no player at its first touch.
  left().Player_Controller = nullptr;
  box("Crate", at(left()), true);
  run(0.2);
  EXPECT_EQ(hold(left()), nullptr);
  EXPECT_FALSE(left().hasJoint);
  // The box is kinematic and stays at the hand through many frames, yet the message is logged once
  // and not on every step.
  EXPECT_EQ(errors(), 1u) << ::testing::PrintToString(log_.texts());
  EXPECT_NE(errorWith("Player_Controller is not set"), "");
}

}  // namespace
}  // namespace rr
