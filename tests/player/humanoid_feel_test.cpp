// The real humanoid as a player feels it, measured on the prefab and the physics world:
// a person's weight and its split, feet that plant, bending to the floor, the throw, and
// hard or fast hits.
#include <gtest/gtest.h>

#include <cmath>
#include <spawn.h>
#include <sys/wait.h>
#include <string>
#include <vector>

#include "hand_test_support.h"
#include "physics/box_collider.h"
#include "physics/contact.h"
#include "physics/rigid_body.h"
#include "player/hand_controller.h"
#include "scene/layers.h"

extern char** environ;

namespace rr {

// Remembers what its object touched, and where it first did.
class HitRecorder : public Component {
 public:
  std::vector<std::string> touched;
  Vec3 firstPoint;
  void onContactEnter(const Contact& c) override {
    if (touched.empty() && !c.points.empty()) firstPoint = c.points.front().point;
    touched.push_back(c.otherObject->name());
  }
};

namespace {

class HumanoidFeel : public testing::HandsLevel {
 protected:
  Object* limb(const std::string& path) { return find("Player/Ragdoll/Hips" + (path.empty() ? "" : "/" + path)); }
  float massOf(const std::string& path) { return limb(path)->getComponent<RigidBody>()->mass; }

  // A box of `mass` kg and `size` m flying at `velocity`, gravity off, on the World layer.
  RigidBody* shot(const std::string& name, Vec3 at, Vec3 velocity, float mass, float size) {
    RigidBody* b = box(name, at, false, "Untagged");
    b->mass = mass;
    b->useGravity = false;
    b->getComponent<BoxCollider>()->size = Vec3{size, size, size};
    b->setVelocity(velocity);
    return b;
  }
};

struct Share {
  const char* what;
  std::vector<const char*> limbs;
  float low, high;  // fraction of the whole body
};

TEST_F(HumanoidFeel, WeighsAsAPersonSplitAsAPersonIs) {
  load();
  float total = root_->mass;
  for (const auto& joint : player_->ragdollParts) total += joint->getComponent<RigidBody>()->mass;
  EXPECT_GE(total, 70);
  EXPECT_LE(total, 90);
  const Share shares[] = {
      {"head", {"Spine/Chest/Head"}, 0.06f, 0.09f},
      {"trunk", {"", "Spine", "Spine/Chest"}, 0.45f, 0.55f},
      {"an upper arm", {"Spine/Chest/UpperArmL"}, 0.024f, 0.033f},
      {"a forearm", {"Spine/Chest/UpperArmL/LowerArmL"}, 0.013f, 0.02f},
      {"a hand", {"Spine/Chest/UpperArmL/LowerArmL/HandL"}, 0.005f, 0.008f},
      {"a thigh", {"UpperLegL"}, 0.09f, 0.12f},
      {"a shank", {"UpperLegL/LowerLegL"}, 0.04f, 0.05f},
      {"a foot", {"UpperLegL/LowerLegL/FootL"}, 0.013f, 0.017f},
  };
  for (const Share& s : shares) {
    SCOPED_TRACE(s.what);
    float m = 0;
    for (const char* path : s.limbs) m += massOf(path);
    EXPECT_GE(m / total, s.low);
    EXPECT_LE(m / total, s.high);
  }
  // Left and right weigh the same.
  for (const char* side : {"Spine/Chest/UpperArm", "Spine/Chest/UpperArm?/LowerArm", "UpperLeg", "UpperLeg?/LowerLeg"}) {
    std::string left = side, right = side;
    for (char& c : left) c = c == '?' ? 'L' : c;
    for (char& c : right) c = c == '?' ? 'R' : c;
    EXPECT_EQ(massOf(left + "L"), massOf(right + "R")) << side;
  }
}

// The walk clips' legs are made by the walk rule (tests/tools/walk_clips.cpp): the
// committed clips are what it makes.
TEST(WalkClips, AreWhatTheWalkRuleMakes) {
  std::string program = RR_TOOL_walk_clips, check = "--check", assets = RR_ASSETS_DIR;
  char* argv[] = {program.data(), check.data(), assets.data(), nullptr};
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "run walk_clips on assets/ and commit the clips";
}

// Walking at each speed the stance foot stays put: a step runs from one foot's plant (its
// speed dropping under 0.5 m/s) to the other's, and in every step the foot that planted
// stays under 0.5 m/s for at least a third of it.
TEST_F(HumanoidFeel, TheStanceFootStaysPutForAThirdOfEveryStepAtEachWalkingSpeed) {
  struct Walk {
    const char* what;
    float h, v;
  };
  for (const Walk& w : {Walk{"forward, 6 m/s", 0, 1}, Walk{"back, 4 m/s", 0, -1}, Walk{"right, 3.5 m/s", 1, 0},
                        Walk{"left, 3.5 m/s", -1, 0}}) {
    SCOPED_TRACE(w.what);
    load();
    run(0.5);
    Object* feet[2] = {limb("UpperLegL/LowerLegL/FootL"), limb("UpperLegR/LowerLegR/FootR")};
    stick(w.h, w.v);
    run(1.5);
    Vec3 last[2] = {feet[0]->transform().position(), feet[1]->transform().position()};
    bool planted[2] = {false, false};
    int stance = -1, frames = 0, still = 0, steps = 0;
    float slowest = 0, worstShare = 1, slowestOfAll = 0;
    for (int i = 0; i < 300; ++i) {
      frame();
      ASSERT_FALSE(player_->inAir || player_->ragdollMode) << "frame " << i;
      float speed[2];
      for (int f = 0; f < 2; ++f) {
        const Vec3 p = feet[f]->transform().position();
        speed[f] = (p - last[f]).length() / static_cast<float>(kFrame);
        last[f] = p;
      }
      for (int f = 0; f < 2; ++f) {
        const bool now = speed[f] < 0.5f;
        if (now && !planted[f] && f != stance) {
          // The first step starts at an arbitrary frame: only whole steps count.
          if (stance >= 0 && ++steps > 1) {
            worstShare = std::min(worstShare, static_cast<float>(still) / frames);
            slowestOfAll = std::max(slowestOfAll, slowest);
          }
          stance = f;
          frames = still = 0;
          slowest = speed[f];
        }
        planted[f] = now;
      }
      if (stance < 0) continue;
      ++frames;
      still += speed[stance] < 0.5f;
      slowest = std::min(slowest, speed[stance]);
    }
    EXPECT_GT(steps, 20) << "the feet take turns";
    EXPECT_GE(worstShare, 1.0f / 3) << "the least a stance foot stayed put, as a share of its step";
    EXPECT_LT(slowestOfAll, 0.3f) << "the highest of the steps' slowest stance speeds";
    stick(0, 0);
  }
}

// Bend held: the body crouches, folds forward and hangs both arms down ahead of it, so the
// hands come within 0.15 m of the floor in front of the feet; let go, it stands up again.
TEST_F(HumanoidFeel, BendingBringsTheHandsToTheFloorInFrontOfTheFeet) {
  load();
  run(0.5);
  const float standing = rootPosition().y;
  player_->bendbuttonpressed();
  run(1.0);
  float highest = 0, toes = -1;
  for (int i = 0; i < 50; ++i) {
    frame();
    for (const char* side : {"L", "R"}) {
      const std::string s = side;
      const Vec3 hand = limb("Spine/Chest/UpperArm" + s + "/LowerArm" + s + "/Hand" + s)->transform().position();
      const Vec3 foot = limb("UpperLeg" + s + "/LowerLeg" + s + "/Foot" + s)->transform().position();
      highest = std::max(highest, hand.y);
      toes = std::max(toes, foot.z + 0.17f);  // the front of the foot's box
      ASSERT_GT(hand.z, toes + 0.1f) << side << " hand ahead of the feet, frame " << i;
    }
    ASSERT_FALSE(player_->ragdollMode || player_->inAir);
    ASSERT_LT(tiltDegrees(), 15);
  }
  EXPECT_LT(highest, 0.15f) << "the hands' wrists, floor at 0";
  EXPECT_LT(rootPosition().y, standing - 0.3f) << "crouched";

  player_->bendbuttonunpressed();
  run(1.0);
  EXPECT_GT(rootPosition().y, standing - 0.08f) << "standing again";
}

// Walking into a box lying on the floor with bend held: a hand touches it and holds it.
TEST_F(HumanoidFeel, WalkingIntoAFloorBoxWithBendHeldGrabsIt) {
  for (float size : {0.4f, 0.25f}) {
    SCOPED_TRACE(size);
    const std::string half = std::to_string(size / 2), full = std::to_string(size);
    load("[0, 0, 0]", R"({"name": "FloorBox", "tag": "CanBeGrabbed", "layer": "World", "position": [0, )" + half +
                          R"(, 3], "components": [{"type": "RigidBody", "fields": {"mass": 2}},
                            {"type": "BoxCollider", "fields": {"size": [)" + full + ", " + full + ", " + full + "]}}]}");
    RigidBody* floorBox = find("FloorBox")->getComponent<RigidBody>();
    run(0.5);
    player_->bendbuttonpressed();
    run(0.5);
    stick(0, 1);
    bool held = false;
    for (int i = 0; i < 60 && !held; ++i) {
      frame();
      held = left().GrabbedObject.get() == floorBox || right().GrabbedObject.get() == floorBox;
    }
    EXPECT_TRUE(held);
    EXPECT_FALSE(player_->ragdollMode);
    stick(0, 0);
  }
}

// A 1 kg box held in the left hand, turned so that the throw sends it ahead of the body
// and down: the hold is gone before the kick acts, so the box keeps it.
TEST_F(HumanoidFeel, AThrownBoxFliesWithItsKickAndLandsAhead) {
  load();
  player_->LeftButtonPressed();
  run(0.3);
  RigidBody* crate = box("Crate", at(left()), false);
  crate->mass = 1;
  crate->transform().setRotation(Quat::euler(0, 180, 0));
  run(0.3);
  ASSERT_TRUE(left().hasJoint);
  ASSERT_EQ(left().GrabbedObject.get(), crate);

  const Vec3 from = crate->position();
  const Vec3 kick = (crate->transform().forward() * -60 + crate->transform().up() * -20) / crate->mass;
  player_->LeftButtonPressed();
  frame();
  frame();
  // Two physics steps later: all of the kick but what gravity took.
  EXPECT_GT(crate->velocity().length(), 0.95f * kick.length());
  EXPECT_GT(dot(crate->velocity().normalized(), kick.normalized()), 0.99f);

  // Where it first comes down: where a free flight with the kick from the hand meets the
  // floor (the box's centre 5 cm up), some 4.4 m ahead.
  const float g = 9.81f, vy = kick.y, fall = from.y - 0.05f;
  const float t = (vy + std::sqrt(vy * vy + 2 * g * fall)) / g;
  auto* recorder = crate->object().addComponent<HitRecorder>();
  for (int i = 0; i < 50 && recorder->touched.empty(); ++i) frame();
  ASSERT_EQ(recorder->touched, std::vector<std::string>{"Floor"});
  const Vec3 to = recorder->firstPoint;
  EXPECT_NEAR(to.z - from.z, kick.z * t, 0.15f);
  EXPECT_NEAR(to.x - from.x, kick.x * t, 0.15f);
  EXPECT_GT(to.z - from.z, 4.0f);
}

// A crate thrown at the chest, a hip or the head knocks the body down when the blow makes
// the limb it hits faster than 20 m/s. The limb drives hold the standing body together as
// one through a blow, so at 30 m/s that takes a crate of about the body's own weight or
// more (chest 100 kg, hips 120 kg, head 30 kg measured); at 3 m/s the same crate pushes.
TEST_F(HumanoidFeel, AHeavyCrateKnocksTheBodyDownWhereverItHits) {
  struct Hit {
    const char* limb;
    Vec3 aim;  // from the limb's object
  };
  const Hit hits[] = {{"Spine/Chest", {0, 0.08f, 0}}, {"", {0.1f, 0, 0}}, {"Spine/Chest/Head", {0, 0.1f, 0}}};
  for (const Hit& h : hits) {
    for (float speed : {3.0f, 30.0f}) {
      SCOPED_TRACE(std::string(h.limb) + " at " + std::to_string(speed));
      load();
      run(0.5);
      Object* target = limb(h.limb);
      const Vec3 aim = target->transform().position() + h.aim;
      shot("Crate", aim + Vec3{0, 0, -0.6f}, {0, 0, speed}, 150, 0.25f);
      bool limp = false;
      for (int i = 0; i < 25 && !limp; ++i) {
        frame();
        limp = player_->ragdollMode;
      }
      EXPECT_EQ(limp, speed > 20);
    }
  }
}

// A small light box fired at each part of the body at 60 m/s, 1.2 m a step, thinner than
// every limb it is fired at: it hits the limb and loses its speed there.
TEST_F(HumanoidFeel, NothingPassesThroughALimbAtSixtyMetresASecond) {
  struct Target {
    const char* limb;
    Vec3 aim;  // from the limb's object
  };
  const Target targets[] = {
      {"Spine/Chest", {0, 0.08f, 0}}, {"Spine/Chest/Head", {0, 0.1f, 0}}, {"", {0.1f, 0, 0}},
      {"UpperLegL", {0, -0.2f, 0}},    {"UpperLegL/LowerLegL", {0, -0.2f, 0}},
      {"Spine/Chest/UpperArmR/LowerArmR", {0, -0.13f, 0}},
  };
  for (const Target& t : targets) {
    SCOPED_TRACE(t.limb);
    load();
    run(0.5);
    Object* target = limb(t.limb);
    const Vec3 aim = target->transform().position() + target->transform().rotation() * t.aim;
    RigidBody* b = shot("Shot", aim + Vec3{0, 0, -3}, {0, 0, 60}, 0.5f, 0.06f);
    auto* recorder = b->object().addComponent<HitRecorder>();
    run(0.2);
    EXPECT_NE(std::find(recorder->touched.begin(), recorder->touched.end(), target->name()), recorder->touched.end())
        << "touched " << ::testing::PrintToString(recorder->touched);
    EXPECT_LT(b->velocity().z, 30) << "it kept its speed";
  }
}

}  // namespace
}  // namespace rr
