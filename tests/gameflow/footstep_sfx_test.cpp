// Footsteps of the real humanoid: a walk plants each foot in turn, standing still is quiet.
#include "gameflow/footstep_sfx.h"

#include <gtest/gtest.h>

#include "../player/player_test_support.h"

namespace rr {
namespace {

class Footsteps : public testing::PlayerLevel {
 protected:
  // Gives null when the path or the component is missing, so the test asserts both feet before
  // using them.
  FootstepSFX* foot(bool left) {
    Object* o = find(left ? "Player/Ragdoll/Hips/UpperLegL/LowerLegL/FootL" : "Player/Ragdoll/Hips/UpperLegR/LowerLegR/FootR");
    return o ? o->getComponent<FootstepSFX>() : nullptr;
  }
};

TEST_F(Footsteps, AWalkPlantsEachFootInTurnAndStandingStillIsQuiet) {
  load();
  // The first second may still count steps while the body settles, so the standing check starts
  // from the numbers reached after it.
  run(1.0);
  FootstepSFX* feet[2] = {foot(true), foot(false)};
  ASSERT_TRUE(feet[0] && feet[1]);
  const int settled[2] = {feet[0]->steps, feet[1]->steps};
  run(2.0);
  EXPECT_EQ(feet[0]->steps, settled[0]) << "standing";
  EXPECT_EQ(feet[1]->steps, settled[1]) << "standing";
  // Walking: which foot stepped, frame by frame.
  stick(0, 1);
  std::string order;
  int last[2] = {feet[0]->steps, feet[1]->steps};
  for (int i = 0; i < 200; ++i) {
    frame();
    for (int f = 0; f < 2; ++f) {
      // A changed counter adds one letter. If both feet step in the same frame, L is written
      // first.
      if (feet[f]->steps == last[f]) continue;
      order += f ? 'R' : 'L';
      EXPECT_TRUE(feet[f]->audioSource->isPlaying()) << "a step is heard";
      last[f] = feet[f]->steps;
    }
  }
  EXPECT_GE(order.size(), 10u) << order;
  int same = 0;
  // Counts neighbours that are equal: "LRLLR" gives 1. Up to two such repeats are accepted in the
  // whole walk.
  for (size_t i = 1; i < order.size(); ++i) same += order[i] == order[i - 1];
  EXPECT_LE(same, 2) << "the feet take turns: " << order;
}

}  // namespace
}  // namespace rr
