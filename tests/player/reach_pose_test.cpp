// The pose copy from the animated skeleton to the physical body: the follower's rule on a
// bare joint, its missing references, and on the real humanoid each limb following its
// bone, with the arms reaching high, level and low through the player's buttons.
#include <gtest/gtest.h>

#include <string>

#include "core/engine.h"
#include "core/log.h"
#include "physics/configurable_joint.h"
#include "player/animation_controller.h"
#include "player/animation_controller_new_mode.h"
#include "player_test_support.h"

namespace rr {

// Turns a bone in the frame step, after the followers' own frame steps: the copy made
// after the frame must already see it.
class BoneTurner : public Component {
 public:
  // Left null, it makes the frame step do nothing.
  Object* bone = nullptr;
  Quat to = Quat::identity();

 protected:
  // Sets the same rotation again each frame, so a test changes `to` between frames to move the
  // bone.
  void onFrame() override {
    if (bone) bone->transform().setLocalRotation(to);
  }
};

namespace {

using testing::PlayerLevel;

// Both sides are brought to unit length first, since products of rotations and rotations read from
// a body can drift from it and skew the angle.
float degreesBetween(Quat a, Quat b) { return angleBetween(a.normalized(), b.normalized()); }

// Runs one follower type through three frames: bone at rest, bone turned, bone held. The types
// need no common base here, only the fields `invertRotation`, `thisJoint`, `animationTarget` and
// `Rotation`.
template <class Follower>
void checkTheCopy(bool invert) {
  SCOPED_TRACE(std::string(invert ? "inverted " : "") + typeid(Follower).name());
  Engine engine;
  Object* skeleton = engine.createObject("Skeleton");
  Object* bone = engine.createObject("Bone", skeleton);
  const Quat start = Quat::euler(10, 20, 0);
  bone->transform().setLocalRotation(start);
  Object* limb = engine.createObject("Limb");
  auto* joint = limb->addComponent<ConfigurableJoint>();
  auto* follower = limb->addComponent<Follower>();
  follower->invertRotation = invert;
  follower->thisJoint = joint;
  follower->animationTarget = bone;
  // Added after the follower on the same limb, so that its frame step comes later. It starts with
  // `to` equal to the bone's own rotation; the default identity would turn the bone already in the
  // first frame.
  auto* turner = limb->addComponent<BoneTurner>();
  turner->bone = bone;
  turner->to = start;

  // With the bone still at `start`, the target is start * inverse(start), the identity, inverted
  // or not.
  engine.frame(0.02);
  EXPECT_LT(degreesBetween(follower->Rotation, start.inverse()), 0.01f) << "taken before the first frame";
  EXPECT_LT(degreesBetween(joint->targetRotation, Quat::identity()), 0.01f) << "the bone has not moved yet";

  const Quat l = Quat::euler(40, -10, 15);
  turner->to = l;
  engine.frame(0.02);
  // The expected target: the bone's new local rotation times the inverse of its starting one, in
  // that order.
  const Quat t = l * start.inverse();
  // Rotations about a shared axis commute, and then either order of the product would pass. This
  // makes sure the chosen angles keep the two at least a degree apart.
  ASSERT_GT(degreesBetween(t, start.inverse() * l), 1.0f) << "the case tells the product's order apart";
  EXPECT_LT(degreesBetween(joint->targetRotation, invert ? t.inverse() : t), 0.01f) << "the same frame's pose";
  EXPECT_GT(degreesBetween(joint->targetRotation, invert ? t : t.inverse()), 1.0f) << "and not the other way round";

  // The starting rotation stays the one taken before the first frame.
  engine.frame(0.02);
  // The bone has been at `l` for a whole frame by now, so a start taken again would show up here
  // as the inverse of `l`.
  EXPECT_LT(degreesBetween(follower->Rotation, start.inverse()), 0.01f);
}

TEST(PoseCopy, TheJointAimsAtTheBoneRelativeToItsStartOrTheInverse) {
  for (bool invert : {false, true}) {
    checkTheCopy<AnimationController>(invert);
    checkTheCopy<AnimationControllerNewMode>(invert);
  }
}

// Leaves out the joint, the bone or both, and expects one log line and an untouched joint.
// `missing` is the text between "no " and the comma, so two missing references share a line: "no
// thisJoint and animationTarget".
template <class Follower>
void checkMissing(const char* type, bool withJoint, bool withBone, const char* missing) {
  SCOPED_TRACE(std::string(missing) + " on " + type);
  LogCapture log;
  Engine engine;
  Object* bone = engine.createObject("Bone");
  bone->transform().setLocalRotation(Quat::euler(30, 0, 0));
  Object* limb = engine.createObject("Limb");
  auto* joint = limb->addComponent<ConfigurableJoint>();
  // Five degrees away from identity on purpose: a copy for a bone that has not moved would write
  // the identity, which a default target could hide.
  const Quat before = Quat::euler(0, 5, 0);
  joint->targetRotation = before;
  auto* follower = limb->addComponent<Follower>();
  if (withJoint) follower->thisJoint = joint;
  if (withBone) follower->animationTarget = bone;
  // Three frames, so that a report made every frame would count three instead of one.
  for (int i = 0; i < 3; ++i) engine.frame(0.02);
  EXPECT_EQ(log.count(std::string(type) + " Limb: no " + missing + ", the limb is not animated"), 1u);
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_LT(degreesBetween(joint->targetRotation, before), 0.01f) << "nothing copied";
}

TEST(PoseCopy, AMissingJointOrBoneIsReportedOnceAndCopiesNothing) {
  checkMissing<AnimationController>("AnimationController", true, false, "animationTarget");
  checkMissing<AnimationController>("AnimationController", false, true, "thisJoint");
  checkMissing<AnimationController>("AnimationController", false, false, "thisJoint and animationTarget");
  checkMissing<AnimationControllerNewMode>("AnimationControllerNewMode", true, false, "animationTarget");
}

// Unlike a bone missing from the start, one that goes away after the follower has begun is not
// reported: the joint keeps its last target and the log stays empty.
TEST(PoseCopy, ABoneDestroyedLaterLeavesTheLastTarget) {
  LogCapture log;
  Engine engine;
  Object* bone = engine.createObject("Bone");
  Object* limb = engine.createObject("Limb");
  auto* joint = limb->addComponent<ConfigurableJoint>();
  auto* follower = limb->addComponent<AnimationController>();
  follower->thisJoint = joint;
  follower->animationTarget = bone;
  engine.frame(0.02);
  // Turned after the first frame has taken the start, so the target kept below is a real 25 degree
  // turn and not the identity.
  bone->transform().setLocalRotation(Quat::euler(0, 0, 25));
  engine.frame(0.02);
  const Quat last = joint->targetRotation;
  Object::destroy(bone);
  for (int i = 0; i < 3; ++i) engine.frame(0.02);
  EXPECT_LT(degreesBetween(joint->targetRotation, last), 0.01f);
  EXPECT_TRUE(log.lines().empty());
}

// ---- on the real humanoid ----------------------------------------------------------------

class HumanoidPose : public PlayerLevel {
 protected:
  // World position of a ragdoll body; `limb` is the path below the hips, such as "Spine/Chest".
  Vec3 at(const std::string& limb) { return find("Player/Ragdoll/Hips/" + limb)->transform().position(); }

  // Each limb's rotation relative to its parent body against its bone's local rotation.
  float worstLimbError(std::string* which) {
    // `which` is written only when a limb beats the worst so far, so it keeps its old text if no
    // limb is off at all.
    float worst = 0;
    for (const Ref<ConfigurableJoint>& joint : player_->ragdollParts) {
      auto* follower = joint->getComponent<AnimationController>();
      // Parts without a follower or a bone have no pose to be compared with.
      if (!follower || !follower->animationTarget) continue;
      // Undoing the connected body's rotation turns the limb's world rotation into one relative to
      // its parent, the same kind of value as the bone's local rotation.
      const Quat local = joint->connectedBody->rotation().inverse() * joint->getComponent<RigidBody>()->rotation();
      const float e = degreesBetween(local, follower->animationTarget->transform().localRotation());
      if (e > worst) {
        worst = e;
        *which = joint->object().name();
      }
    }
    return worst;
  }
};

TEST_F(HumanoidPose, EveryLimbJointFollowsTheBoneOfItsName) {
  load();
  ASSERT_GE(player_->ragdollParts.size(), 15u);
  for (const Ref<ConfigurableJoint>& joint : player_->ragdollParts) {
    SCOPED_TRACE(joint->object().name());
    auto followers = joint->object().getComponents<AnimationController>();
    // Exactly one, because a second follower would write to the same joint.
    ASSERT_EQ(followers.size(), 1u);
    EXPECT_EQ(followers[0]->thisJoint.get(), joint.get());
    Object* bone = followers[0]->animationTarget.get();
    ASSERT_NE(bone, nullptr);
    EXPECT_EQ(bone->name(), joint->object().name());
    // The ragdoll's bodies carry the same names as the bones, so the name alone would also accept
    // a follower aimed at the ragdoll itself.
    EXPECT_NE(bone->path().find("Player/Animated/"), std::string::npos) << bone->path();
  }
  // Standing, then with an arm up and looking up: the body takes the skeleton's pose.
  run(1.0);
  std::string which;
  // The joints pull the bodies towards the pose through the physics, so a match within ten degrees
  // is asked for, not an exact one.
  EXPECT_LT(worstLimbError(&which), 10) << which;
  player_->leftbuttonpressed = true;
  player_->lookuppressed = true;
  run(1.0);
  EXPECT_LT(worstLimbError(&which), 10) << which;
}

TEST_F(HumanoidPose, AnArmReachesHighWithLookUpLevelAtChestHeightAndLowWithBend) {
  struct Case {
    const char* what;
    bool lookUp, bend;
  };
  for (bool left : {true, false}) {
    for (const Case& c : {Case{"look up", true, false}, Case{"level", false, false}, Case{"bend", false, true}}) {
      SCOPED_TRACE(std::string(left ? "left " : "right ") + c.what);
      // Each of the six cases loads the level again, so no pressed button or raised arm carries
      // over.
      load();
      run(0.3);
      (left ? player_->leftbuttonpressed : player_->rightbuttonpressed) = true;
      player_->lookuppressed = c.lookUp;
      player_->bendpressed = c.bend;
      run(1.0);
      const std::string side = left ? "L" : "R", other = left ? "R" : "L";
      const Vec3 hand = at("Spine/Chest/UpperArm" + side + "/LowerArm" + side + "/Hand" + side);
      const Vec3 shoulder = at("Spine/Chest/UpperArm" + side);
      const Vec3 chest = at("Spine/Chest");
      const Vec3 hips = rootPosition();
      if (c.lookUp) {
        EXPECT_GT(hand.y, shoulder.y + 0.2f);
      } else if (c.bend) {
        EXPECT_LT(hand.y, hips.y);
      } else {
        EXPECT_NEAR(hand.y, chest.y, 0.15f);
      }
      // Reaching is forward, ahead of the shoulder along the body's facing.
      Vec3 facing = root_->rotation() * Vec3::forward();
      // Flattened to the ground, so a leaning body does not tip the direction the reach is
      // measured along.
      facing.y = 0;
      // A raised arm points mostly upwards and only has to be in front of the shoulder; the other
      // two must reach 0.2 ahead.
      EXPECT_GT(dot(hand - shoulder, facing.normalized()), c.lookUp ? 0.0f : 0.2f);
      // The other arm keeps hanging at the side.
      EXPECT_LT(at("Spine/Chest/UpperArm" + other + "/LowerArm" + other + "/Hand" + other).y, hips.y + 0.15f);
      EXPECT_LT(tiltDegrees(), 15);
      EXPECT_FALSE(player_->inAir || player_->ragdollMode);
    }
  }
}

}  // namespace
}  // namespace rr
