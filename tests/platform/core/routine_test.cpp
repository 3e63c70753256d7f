/*
 * Checks when routines and delayed calls resume, by stamping marks with the frame number at which
 * they ran. A test starts routines on a Timed component, runs the engine for a set time in 0.02 s
 * frames, then looks for the expected stamp: a wait of 1.0 s ends at frame 50. Game-time waits and
 * delayed calls stretch or stop with the time scale, while real-time waits do not.
 */
#include <gtest/gtest.h>

#include "core/engine.h"
#include "scene/reflection.h"

namespace rr {

// Reflected so delayed calls can find its operation by name.
class Timed : public Component {
 public:
  std::vector<std::string> marks;
  void LoadScene() { marks.push_back("LoadScene@" + std::to_string(Time::frameCount())); }

  Routine gameWait(double s) {
    marks.push_back("start");
    co_await waitSeconds(s);
    marks.push_back("game@" + std::to_string(Time::frameCount()));
  }
  Routine realWait(double s) {
    co_await waitRealSeconds(s);
    marks.push_back("real@" + std::to_string(Time::frameCount()));
  }
  Routine frameWait() {
    co_await nextFrame();
    marks.push_back("next@" + std::to_string(Time::frameCount()));
  }
  Routine forever() {
    // Lives in the suspended routine's own storage. The loop below has no end, so the destructor's
    // mark appears when the routine is destroyed from outside, which proves that its locals are
    // cleaned up.
    struct Guard {
      std::vector<std::string>* m;
      ~Guard() { m->push_back("cleaned"); }
    } g{&marks};
    for (;;) co_await nextFrame();
  }
  Routine waitFor(RoutineHandle other) {
    co_await other;
    marks.push_back("joined@" + std::to_string(Time::frameCount()));
  }
  // Taken by value, so the routine holds its own share of the operation for as long as it is
  // suspended.
  Routine waitOp(std::shared_ptr<AsyncOperation> op) {
    co_await op;
    marks.push_back("op@" + std::to_string(Time::frameCount()));
  }
  Routine stopsSelf() {
    co_await nextFrame();
    object().setActive(false);  // stops this very routine while it runs
    // Still reached, because the stop takes hold at the next co_await and not inside setActive.
    marks.push_back("after-disable");
    co_await nextFrame();
    marks.push_back("never");
  }
};

RR_REFLECT(Timed) { t.operation("LoadScene", &Timed::LoadScene); }

namespace {

bool has(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

struct RoutineTest : ::testing::Test {
  void SetUp() override { Log::setConsole(false); }
  void TearDown() override { Log::setConsole(true); }
  // Must come before t: members are built in the order they are declared, and t's initialiser
  // already creates an object.
  Engine engine;
  Timed* t = Object::create("T")->addComponent<Timed>();
};

TEST_F(RoutineTest, GameTimeWaitsStopAtTimeScaleZeroRealTimeWaitsGoOn) {
  t->startRoutine(t->gameWait(1.0));
  t->startRoutine(t->realWait(1.0));
  EXPECT_EQ(t->marks, (std::vector<std::string>{"start"})) << "runs at once up to its first wait";
  Time::setTimeScale(0);
  engine.run(2.0, 0.02);  // 100 frames
  // 1.0 s of real time is 50 frames of 0.02 s, whatever the time scale.
  EXPECT_TRUE(has(t->marks, "real@50"));
  EXPECT_FALSE(has(t->marks, "game@50"));
  EXPECT_EQ(Time::time(), 0.0);
  Time::setTimeScale(1);
  engine.run(1.0, 0.02);
  // The 100 frames at scale 0 added no game time, so the wait needs 50 more after them: 100 + 50 =
  // 150.
  EXPECT_TRUE(has(t->marks, "game@150"));
}

TEST_F(RoutineTest, TimeScaleScalesGameTime) {
  Time::setTimeScale(0.5);
  t->startRoutine(t->gameWait(1.0));
  engine.run(4.0, 0.02);  // 200 frames of 0.01 s of game time
  // The 1.0 s wait takes 100 frames of 0.01 s, twice as many as at full scale.
  EXPECT_TRUE(has(t->marks, "game@100"));
}

TEST_F(RoutineTest, NextFrameNeverResumesInTheSameFrame) {
  t->startRoutine(t->frameWait());
  engine.frame(0.02);
  EXPECT_EQ(t->marks, (std::vector<std::string>{"next@1"}));
}

TEST_F(RoutineTest, RoutinesStopWithTheirOwnerAndCleanUp) {
  auto h = t->startRoutine(t->forever());
  engine.frame(0.02);
  EXPECT_TRUE(t->isRunning(h));
  t->setEnabled(false);
  // No frame has run since the owner was disabled: the routine is gone, and its locals destroyed,
  // by the time setEnabled returns.
  EXPECT_FALSE(t->isRunning(h));
  EXPECT_TRUE(has(t->marks, "cleaned"));
  EXPECT_FALSE(t->startRoutine(t->forever())) << "a disabled owner cannot start one";
}

TEST_F(RoutineTest, ARoutineThatDisablesItsOwnerStopsAtItsNextWait) {
  t->startRoutine(t->stopsSelf());
  // Five frames: the first resumes the routine and disables its owner, and the other four would
  // bring out the last mark if it were still running.
  engine.run(0.1, 0.02);
  EXPECT_TRUE(has(t->marks, "after-disable"));
  EXPECT_FALSE(has(t->marks, "never"));
}

TEST_F(RoutineTest, WaitsForAnotherRoutineAndForOperations) {
  auto inner = t->startRoutine(t->gameWait(0.1));
  t->startRoutine(t->waitFor(inner));
  auto op = std::make_shared<AsyncOperation>();
  t->startRoutine(t->waitOp(op));
  engine.run(0.2, 0.02);
  EXPECT_TRUE(has(t->marks, "game@5"));
  // Resumed in the pass after the inner one ended.
  EXPECT_TRUE(has(t->marks, "joined@5") || has(t->marks, "joined@6")) << ::testing::PrintToString(t->marks);
  EXPECT_FALSE(has(t->marks, "op@10"));
  // Ten frames have passed with the operation open. Finishing it does not resume the waiter
  // directly; the next frame, the 11th, does.
  op->finish();
  engine.frame(0.02);
  EXPECT_TRUE(has(t->marks, "op@11"));
}

TEST_F(RoutineTest, DelayedCallsByNameCancelAndQuery) {
  t->invoke("LoadScene", 0.1);
  EXPECT_TRUE(t->isInvoking("LoadScene"));
  EXPECT_FALSE(t->isInvoking("Other"));
  engine.run(0.2, 0.02);
  // 0.1 s is 5 frames. The run goes on for 5 more, which shows that the call is made once.
  EXPECT_EQ(t->marks, (std::vector<std::string>{"LoadScene@5"}));
  EXPECT_FALSE(t->isInvoking());

  t->invoke("LoadScene", 0.1);
  t->cancelInvoke("LoadScene");
  engine.run(0.2, 0.02);
  EXPECT_EQ(t->marks.size(), 1u);

  // Game time: a delayed call waits while the time scale is 0.
  t->invoke("LoadScene", 0.1);
  Time::setTimeScale(0);
  engine.run(1.0, 0.02);
  EXPECT_EQ(t->marks.size(), 1u);
  Time::setTimeScale(1);
  // The 50 frames at scale 0 did not count towards the delay, so it takes the full 5 frames from
  // here.
  engine.run(0.1, 0.02);
  EXPECT_EQ(t->marks.size(), 2u);
}

TEST_F(RoutineTest, DelayedCallToAMissingOperationIsAnError) {
  LogCapture log;
  t->invoke("NoSuchThing", 0);
  engine.frame(0.02);
  ASSERT_FALSE(log.lines().empty());
  EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
  EXPECT_NE(log.lines()[0].text.find("NoSuchThing"), std::string::npos);
}

TEST_F(RoutineTest, RepeatingCallsAndCallsWithAFunction) {
  int n = 0;
  // With a function given, the name need not be a reflected operation; "tick" is not one.
  t->invoke("tick", 0.0, [&] { ++n; });
  t->invokeRepeating("LoadScene", 0.02, 0.04);
  engine.run(0.2, 0.02);
  EXPECT_EQ(n, 1);
  // Due at 0.02, 0.06, 0.10, 0.14 and 0.18 s, which makes five within 0.2 s; the next would come
  // at 0.22 s.
  EXPECT_EQ(t->marks.size(), 5u) << ::testing::PrintToString(t->marks);
  // Without a name it cancels whatever is pending, here the repeating call.
  t->cancelInvoke();
  engine.run(0.2, 0.02);
  EXPECT_EQ(t->marks.size(), 5u);
}

}  // namespace
}  // namespace rr
