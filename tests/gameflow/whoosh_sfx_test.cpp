// The whoosh of a throw by the real humanoid's hand: heard on a throw, louder the faster
// the thrown body leaves, never on an arm switched off with nothing in its hand.
#include "gameflow/whoosh_sfx.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../player/hand_test_support.h"

namespace rr {
namespace {

class Whoosh : public testing::HandsLevel {
 protected:
  AudioSource& source(const HandController& hand) { return *hand.object().getComponent<WhooshSFX>()->audioSource; }
  // Peak of the next 0.2 s of the mix.
  float loudness() {
    std::vector<float> block(2 * 9600);
    game_.audio().render(block.data(), 9600);
    float p = 0;
    for (float s : block) p = std::max(p, std::fabs(s));
    return p;
  }
  // Grabs a crate of `mass` with the left hand and throws it; the loudness of the throw.
  float throwCrate(float mass) {
    player_->LeftButtonPressed();
    RigidBody* crate = box("Crate", at(left()), false);
    crate->mass = mass;
    frame();
    EXPECT_TRUE(left().hasJoint);
    run(0.2);
    game_.audio().stop(source(left()));
    player_->LeftButtonPressed();
    EXPECT_TRUE(source(left()).isPlaying());
    float heard = loudness();
    Object::destroy(&crate->object());
    run(0.5);
    return heard;
  }
};

TEST_F(Whoosh, AThrowIsHeardLouderTheFasterTheBodyLeaves) {
  load();
  player_->rightButtonPressed();
  player_->rightButtonPressed();
  EXPECT_FALSE(source(right()).isPlaying()) << "nothing was thrown";
  const float light = throwCrate(2);   // leaves at over 30 m/s: full volume
  const float heavy = throwCrate(40);  // under 2 m/s: the gentlest
  EXPECT_GT(light, 0.1f);
  EXPECT_NEAR(heavy / light, 0.3f, 0.05f);
}

}  // namespace
}  // namespace rr
