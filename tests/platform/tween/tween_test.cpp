/*
 * Checks the easing curves as plain functions, then runs tweens on a button through engine frames
 * and compares its transform with the eased value. Tweens made by the static helpers remove
 * themselves when done, while one added as a component stays and can be played again. For this
 * reason the tests hold a Ref wherever they ask whether a tween is gone. Time moves only through
 * the engine calls, so each run length decides which tweens have finished.
 */
#include "tween/tween.h"

#include <gtest/gtest.h>

#include "core/engine.h"

namespace rr {
namespace {

// The sweep below covers what is listed here; a curve added to Ease needs an entry too.
const Ease kEases[] = {Ease::Linear,  Ease::InQuad,     Ease::OutQuad,   Ease::InOutQuad, Ease::InCubic,
                       Ease::OutCubic, Ease::InOutCubic, Ease::InOutSine, Ease::OutBack};

TEST(Tween, EveryEaseRunsFromZeroToOneAndOnlyOutBackOvershoots) {
  for (Ease e : kEases) {
    EXPECT_NEAR(eased(e, 0), 0.0f, 1e-6f) << static_cast<int>(e);
    EXPECT_NEAR(eased(e, 1), 1.0f, 1e-6f) << static_cast<int>(e);
    // Times outside 0 to 1 give the same value as the nearer end.
    EXPECT_EQ(eased(e, -2), eased(e, 0));
    EXPECT_EQ(eased(e, 3), eased(e, 1));
    float peak = 0, previous = 0;
    bool monotone = true;
    for (int i = 1; i <= 100; ++i) {
      float v = eased(e, i / 100.0f);
      // The small slack keeps rounding between neighbouring samples from counting as a step back.
      monotone = monotone && v >= previous - 1e-6f;
      peak = std::max(peak, v);
      previous = v;
    }
    EXPECT_EQ(monotone, e != Ease::OutBack) << static_cast<int>(e);
    EXPECT_EQ(peak > 1.0001f, e == Ease::OutBack) << static_cast<int>(e);
  }
  EXPECT_FLOAT_EQ(eased(Ease::Linear, 0.25f), 0.25f);
  // OutQuad gives 1 - 0.5 * 0.5 = 0.75 and InOutQuad, in its first half, 2 * 0.25 * 0.25 = 0.125.
  EXPECT_FLOAT_EQ(eased(Ease::OutQuad, 0.5f), 0.75f);
  EXPECT_FLOAT_EQ(eased(Ease::InOutQuad, 0.25f), 0.125f);
}

struct TweenTest : ::testing::Test {
  void SetUp() override { Log::setConsole(false); }
  void TearDown() override { Log::setConsole(true); }
  // Has to stand above button, whose initialiser already creates an object; members are
  // initialised in declaration order.
  Engine engine;
  LogCapture log;
  Object* button = Object::create("Button");
};

TEST_F(TweenTest, ScaleEasesToItsTargetOnTimeCallsBackOnceAndRemovesItself) {
  int done = 0;
  Ref<Tween> tween = Tween::scale(*button, {2, 2, 2}, 1.0f, Ease::Linear, [&] { ++done; });
  engine.run(0.5, 0.02);
  EXPECT_NEAR(button->transform().localScale().x, 1.5f, 0.03f);
  EXPECT_TRUE(tween->isPlaying());
  // 1.02 s in total, one frame more than the duration, so that rounding in the summed steps cannot
  // leave the tween short of its end.
  engine.run(0.52, 0.02);
  EXPECT_EQ(button->transform().localScale(), (Vec3{2, 2, 2})) << "ends exactly on the target";
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(tween) << "removed once done";
  engine.run(0.5, 0.02);
  EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, MoveFollowsItsEaseAndASecondTweenOfTheSamePropertyTakesOver) {
  bool firstDone = false, secondDone = false;
  Tween::move(*button, {10, 0, 0}, 1.0f, Ease::OutQuad, [&] { firstDone = true; });
  Ref<Tween> grow = Tween::scale(*button, {3, 3, 3}, 1.0f, Ease::Linear);
  engine.run(0.5, 0.02);
  EXPECT_NEAR(button->transform().localPosition().x, 7.5f, 0.2f);
  // Replaces the first move at about x = 7.5. The callback of the replaced tween is never run, as
  // firstDone shows.
  Tween::move(*button, {0, 4, 0}, 0.5f, Ease::Linear, [&] { secondDone = true; });
  engine.run(0.52, 0.02);
  EXPECT_NEAR(button->transform().localPosition().x, 0.0f, 1e-5f) << "the second one starts where the first stood";
  EXPECT_NEAR(button->transform().localPosition().y, 4.0f, 1e-5f);
  EXPECT_FALSE(firstDone);
  EXPECT_TRUE(secondDone);
  EXPECT_FALSE(grow) << "a scale tween is not a move tween: it ran on and finished";
  EXPECT_EQ(button->transform().localScale(), (Vec3{3, 3, 3}));
  // Empty means that the replaced move is gone too, not just the two that finished.
  EXPECT_TRUE(button->getComponents<Tween>().empty());
}

TEST_F(TweenTest, GameTimeTweensWaitOutAPauseAndInactiveObjectsRealTimeOnesGoOn) {
  Object* clock = Object::create("Clock");
  Tween* paused = Tween::scale(*button, {2, 2, 2}, 0.5f, Ease::Linear);
  Tween* ticking = Tween::scale(*clock, {2, 2, 2}, 0.5f, Ease::Linear);
  ticking->unscaledTime = true;
  Time::setTimeScale(0);
  // 30 frames make 0.6 s of real time, enough for the 0.5 s tween on clock. That tween has no
  // further use below, since ticking may point to a removed component by then.
  for (int i = 0; i < 30; ++i) engine.frame(0.02);
  EXPECT_EQ(button->transform().localScale().x, 1.0f);
  EXPECT_EQ(clock->transform().localScale().x, 2.0f);
  Time::setTimeScale(1);
  button->setActive(false);
  // Game time runs again for twice the duration, yet the inactive button must not advance.
  engine.run(1.0, 0.02);
  EXPECT_EQ(button->transform().localScale().x, 1.0f);
  EXPECT_TRUE(paused->isPlaying());
  button->setActive(true);
  engine.run(0.6, 0.02);
  EXPECT_EQ(button->transform().localScale().x, 2.0f);
}

TEST_F(TweenTest, AScenePlacedTweenStaysAndPlaysAgainFromWhereItIs) {
  auto* tween = button->addComponent<Tween>();
  tween->property = TweenProperty::LocalPosition;
  tween->to = {0, 2, 0};
  tween->duration = 0;  // reaches its target at the next frame
  tween->playOnStart = true;
  int done = 0;
  tween->onComplete = [&] { ++done; };
  engine.frame(0.02);
  // A second frame after completion shows that onComplete is not called again.
  engine.frame(0.02);
  EXPECT_EQ(button->transform().localPosition(), (Vec3{0, 2, 0}));
  EXPECT_EQ(done, 1);
  ASSERT_EQ(button->getComponent<Tween>(), tween);
  tween->to = {0, 0, 0};
  tween->duration = 0.4f;
  // Play takes the present position, y = 2, as its new start and keeps onComplete, so done reaches
  // 2.
  tween->Play();
  engine.run(0.2, 0.02);
  EXPECT_NEAR(button->transform().localPosition().y, 0.5f, 0.1f) << "OutQuad from 2: three quarters of the way at half time";
  engine.run(0.22, 0.02);
  EXPECT_EQ(done, 2);
}

}  // namespace
}  // namespace rr
