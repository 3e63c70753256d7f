// Walking with the animated skeleton on the real humanoid: the legs step, each foot in
// turn ahead of the other, and the body stays upright while it walks in circles.
#include <gtest/gtest.h>

#include <cmath>

#include "physics/rigid_body.h"
#include "player_test_support.h"

namespace rr {
namespace {

class WalkAnimation : public testing::PlayerLevel {
 protected:
  Object* foot(bool left) {
    return find(left ? "Player/Ragdoll/Hips/UpperLegL/LowerLegL/FootL" : "Player/Ragdoll/Hips/UpperLegR/LowerLegR/FootR");
  }
};

// A foot more than this above its standing height is off the ground.
constexpr float kLifted = 0.05f;
// Feet this far apart along the walk have clearly one ahead.
constexpr float kAhead = 0.1f;

TEST_F(WalkAnimation, InCirclesTheFeetTakeTurnsAheadAndTheBodyStaysUpright) {
  load();
  run(0.5);
  Object* feet[2] = {foot(true), foot(false)};
  ASSERT_TRUE(feet[0] && feet[1]);
  const float standing[2] = {feet[0]->transform().position().y, feet[1]->transform().position().y};

  // Stick held forward while the camera turns a full circle every 10 s: the body turns
  // after the camera and walks round.
  stick(0, 1);
  float yaw = 0, worstTilt = 0, turned = 0;
  int changes = 0, ahead = 0, sinceChange = 0, longestWithout = 0;
  int steps[2] = {}, framesLifted[2] = {};
  bool lifted[2] = {};
  Vec3 lastHeading{};
  double path = 0;
  Vec3 last = rootPosition();
  const int frames = 1000;  // 20 s
  for (int i = 0; i < frames; ++i) {
    yaw += 36 * static_cast<float>(kFrame);
    find("Camera")->transform().setRotation(Quat::euler(8, yaw, 0));
    frame();
    SCOPED_TRACE(i);
    ASSERT_FALSE(player_->inAir || player_->ragdollMode);
    worstTilt = std::max(worstTilt, tiltDegrees());

    Vec3 moved = rootPosition() - last;
    last = rootPosition();
    moved.y = 0;
    path += moved.length();
    if (moved.length() < 1e-4f) continue;
    const Vec3 heading = moved.normalized();
    if (lastHeading.length() > 0) turned += angleBetween(lastHeading, heading);
    lastHeading = heading;

    // Which foot is ahead along the walk, with some slack so a tie does not count.
    const float d = dot(feet[0]->transform().position() - feet[1]->transform().position(), heading);
    const int now = d > kAhead ? 1 : d < -kAhead ? -1 : 0;
    ++sinceChange;
    if (now != 0 && now != ahead) {
      if (ahead != 0) {
        ++changes;
        if (i > 50) longestWithout = std::max(longestWithout, sinceChange);
        sinceChange = 0;
      }
      ahead = now;
    }
    for (int f = 0; f < 2; ++f) {
      const bool up = feet[f]->transform().position().y > standing[f] + kLifted;
      if (up && !lifted[f]) ++steps[f];
      if (up) ++framesLifted[f];
      lifted[f] = up;
    }
  }
  // Two changes per stride; the stride takes about half a second.
  EXPECT_GT(changes, 50);
  EXPECT_LT(longestWithout, 25) << "frames without a change of the leading foot";
  for (int f = 0; f < 2; ++f) {
    SCOPED_TRACE(f == 0 ? "left foot" : "right foot");
    EXPECT_GT(steps[f], 25) << "the foot leaves the ground every stride";
    EXPECT_GT(framesLifted[f], frames / 6) << "and stays up for its swing";
    EXPECT_LT(framesLifted[f], frames * 2 / 3) << "and comes down again";
  }
  EXPECT_LT(worstTilt, 12);
  // Round and round at about walking speed: two full turns of the heading.
  EXPECT_NEAR(path, 0.95 * 6 * 20.0, 12);
  EXPECT_NEAR(turned, 720, 60);
}

}  // namespace
}  // namespace rr
