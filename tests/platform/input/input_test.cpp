/*
 * Feeds an Input from scripted sources and checks what a game would read after each frame. The
 * engine polls the sources as it runs Input as a system, so a change made on the script shows
 * after the next engine.frame(), not before. Held axes are clamped and eased, pointer motion
 * passes through as it is, and keys report going down and up for one frame each. Later tests cover
 * several sources at once, failing ones, and which instance is current.
 */
#include "input/input.h"

#include <gtest/gtest.h>

#include "core/engine.h"
#include "input/scripted_input.h"

namespace rr {
namespace {

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_.addSystem(&input_);
    input_.addSource(script_);
    // Makes this instance the one Input::current() returns, which CursorFlags relies on.
    input_.install();
  }

  Engine engine_;
  Input input_;
  ScriptedInput script_;
};

TEST_F(InputTest, AxisEasesTowardsRawValueAndSnapsOnReversal) {
  // 0.02 s frames: 3 units/s moves the smoothed value 0.06 per frame.
  struct Step {
    float set;
    float raw;
    float smoothed;
  } steps[] = {
      {1, 1, 0.06f},        {1, 1, 0.12f},   {1, 1, 0.18f},
      {0, 0, 0.12f},        // released: gravity pulls back
      {-1, -1, -0.06f},     // reversed: snaps to 0 first, then eases
      {-1, -1, -0.12f},     {-0.1f, -0.1f, -0.10f},  // a smaller deflection is reached by gravity
      {0.5f, 0.5f, 0.06f},  {0, 0, 0.0f},  {0, 0, 0.0f},
  };
  int frame = 0;
  // The smoothed value carries over from row to row. From -0.12 the held -0.1 is just 0.02 away,
  // so the 0.06 step stops there; 0.5 then has the other sign, so the value drops to 0 and rises
  // to 0.06, and the release brings it to exactly 0.
  for (const Step& s : steps) {
    script_.setAxis("Horizontal", s.set);
    engine_.frame(0.02);
    EXPECT_FLOAT_EQ(input_.getAxisRaw("Horizontal"), s.raw) << "frame " << frame;
    EXPECT_NEAR(input_.getAxis("Horizontal"), s.smoothed, 1e-5) << "frame " << frame;
    ++frame;
  }
}

TEST_F(InputTest, FullDeflectionIsReachedAfterOneThirdOfASecond) {
  script_.setAxis("Vertical", 1);
  // 15 frames of 0.06 give 0.90. The two frames added below would give 1.02, which stops at 1.0.
  engine_.run(0.3, 0.02);
  EXPECT_LT(input_.getAxis("Vertical"), 1.0f);
  engine_.run(0.04, 0.02);
  EXPECT_FLOAT_EQ(input_.getAxis("Vertical"), 1.0f);
  EXPECT_FLOAT_EQ(input_.getAxisRaw("Vertical"), 1.0f);
}

TEST_F(InputTest, AxisSettingsAreKeptPerAxis) {
  // A rate of 1000 per second allows a change of 20 in one 0.02 s frame, so Jump arrives at once,
  // while Fire1 keeps the default 0.06.
  input_.setAxisSettings("Jump", AxisSettings{1000, 1000, true});
  script_.setAxis("Jump", 1);
  script_.setAxis("Fire1", 1);
  engine_.frame(0.02);
  EXPECT_FLOAT_EQ(input_.getAxis("Jump"), 1.0f);
  EXPECT_NEAR(input_.getAxis("Fire1"), 0.06f, 1e-5);
}

TEST_F(InputTest, UnknownAxisReadsZero) {
  engine_.frame(0.02);
  EXPECT_EQ(input_.getAxis("No Such Axis"), 0.0f);
  EXPECT_EQ(input_.getAxisRaw(""), 0.0f);
  EXPECT_FALSE(input_.isPointerAxis("No Such Axis"));
}

TEST_F(InputTest, HeldAxesAreClampedAndIgnoreNotANumber) {
  script_.setAxis("Horizontal", 7);
  script_.setAxis("Vertical", std::numeric_limits<float>::quiet_NaN());
  engine_.frame(0.02);
  EXPECT_FLOAT_EQ(input_.getAxisRaw("Horizontal"), 1.0f);
  // Not-a-number compares unequal to everything, itself included, so this check would fail if it
  // came through.
  EXPECT_EQ(input_.getAxisRaw("Vertical"), 0.0f);
}

TEST_F(InputTest, KeyDownAndUpLastExactlyOneFrame) {
  // A press is a whole tap: the key is down for one frame and comes up in the next without a call
  // to release it.
  script_.pressKey(Key::Escape);
  engine_.frame(0.02);
  EXPECT_TRUE(input_.getKeyDown(Key::Escape));
  EXPECT_TRUE(input_.getKey(Key::Escape));
  EXPECT_FALSE(input_.getKeyUp(Key::Escape));
  EXPECT_TRUE(input_.anyKeyDown());
  engine_.frame(0.02);
  EXPECT_FALSE(input_.getKeyDown(Key::Escape));
  EXPECT_FALSE(input_.getKey(Key::Escape));
  EXPECT_TRUE(input_.getKeyUp(Key::Escape));
  engine_.frame(0.02);
  EXPECT_FALSE(input_.getKeyUp(Key::Escape));
  EXPECT_FALSE(input_.anyKey());
}

TEST_F(InputTest, HeldKeyGoesDownOnceAndUpOnRelease) {
  script_.holdKey(Key::Space);
  std::vector<bool> downs, helds, ups;
  for (int i = 0; i < 6; ++i) {
    // Released ahead of the fifth frame, which reports the key as up and no longer held at the
    // same time.
    if (i == 4) script_.releaseKey(Key::Space);
    engine_.frame(0.02);
    downs.push_back(input_.getKeyDown(Key::Space));
    helds.push_back(input_.getKey(Key::Space));
    ups.push_back(input_.getKeyUp(Key::Space));
  }
  EXPECT_EQ(downs, (std::vector<bool>{true, false, false, false, false, false}));
  EXPECT_EQ(helds, (std::vector<bool>{true, true, true, true, false, false}));
  EXPECT_EQ(ups, (std::vector<bool>{false, false, false, false, true, false}));
}

TEST_F(InputTest, QueuedPressesEachGoDown) {
  // Both presses are queued before any frame runs. They must not merge: the key has to come up in
  // between for the second to count as going down, which is why several frames follow.
  script_.pressKey(Key::Return);
  script_.pressKey(Key::Return);
  int downs = 0;
  for (int i = 0; i < 6; ++i) {
    engine_.frame(0.02);
    downs += input_.getKeyDown(Key::Return);
  }
  EXPECT_EQ(downs, 2);
}

TEST_F(InputTest, PointerMotionLastsOneFrameAndIsNotSmoothed) {
  engine_.frame(0.02);
  EXPECT_TRUE(input_.isPointerAxis("Mouse X"));
  EXPECT_EQ(input_.getAxis("Mouse Y"), 0.0f);

  // Moves made before the same frame add up: 0.5 + 0.25 = 0.75. The next frame starts from 0
  // again.
  script_.movePointer("Mouse Y", 0.5f);
  script_.movePointer("Mouse Y", 0.25f);
  script_.movePointer("Mouse X", -2.0f);
  engine_.frame(0.02);
  EXPECT_FLOAT_EQ(input_.getAxisRaw("Mouse Y"), 0.75f);
  EXPECT_FLOAT_EQ(input_.getAxis("Mouse Y"), 0.75f);
  EXPECT_FLOAT_EQ(input_.getAxis("Mouse X"), -2.0f);  // pointer deltas are not clamped to 1
  engine_.frame(0.02);
  EXPECT_EQ(input_.getAxis("Mouse Y"), 0.0f);
  EXPECT_EQ(input_.getAxisRaw("Mouse X"), 0.0f);
}

// A second source standing in for the on-screen joystick.
class FixedSource : public InputSource {
 public:
  std::map<std::string, float> axes;
  void poll(InputFrame& frame, double) override {
    for (auto& [name, v] : axes) frame.setAxis(name, v);
  }
};

TEST_F(InputTest, LargerMagnitudeWinsAcrossSources) {
  FixedSource stick;
  input_.addSource(stick);
  struct Case {
    // The sign plays no part in the choice but is kept in the result: 0.2 against -0.9 reads -0.9,
    // and -1 against 0.5 reads -1.
    float keyboard, stick, raw;
  } cases[] = {{1, 0.3f, 1}, {0, -0.4f, -0.4f}, {0.2f, -0.9f, -0.9f}, {-1, 0.5f, -1}, {0, 0, 0}};
  for (const Case& c : cases) {
    script_.setAxis("Horizontal", c.keyboard);
    stick.axes["Horizontal"] = c.stick;
    engine_.frame(0.02);
    EXPECT_FLOAT_EQ(input_.getAxisRaw("Horizontal"), c.raw) << c.keyboard << " vs " << c.stick;
  }
  input_.removeSource(stick);
  engine_.frame(0.02);
  EXPECT_FLOAT_EQ(input_.getAxisRaw("Horizontal"), 0.0f);
}

class ThrowingSource : public InputSource {
 public:
  // Fails whenever it is polled, like a device that has gone away.
  void poll(InputFrame&, double) override { throw std::runtime_error("device gone"); }
};

TEST_F(InputTest, FailingSourceIsLoggedAndOthersStillFeed) {
  Log::setConsole(false);
  LogCapture log;
  ThrowingSource broken;
  input_.addSource(broken);
  input_.addSource(script_);  // already there: not polled twice
  script_.setAxis("Jump", 1);
  script_.pressKey(Key::F3);
  engine_.frame(0.02);
  // The exception's text ends up in the log line, and the script's axis and key below still arrive
  // in the same frame.
  EXPECT_TRUE(log.contains(LogLevel::Error, "Input source failed: device gone"));
  EXPECT_FLOAT_EQ(input_.getAxisRaw("Jump"), 1.0f);
  EXPECT_TRUE(input_.getKeyDown(Key::F3));
  Log::setConsole(true);
}

TEST_F(InputTest, CursorFlags) {
  EXPECT_FALSE(input_.cursorLocked());
  EXPECT_TRUE(input_.cursorVisible());
  // Written through the current instance and read through the fixture's own, so this also shows
  // that the two are the same object.
  Input::current().setCursorLocked(true);
  Input::current().setCursorVisible(false);
  EXPECT_TRUE(input_.cursorLocked());
  EXPECT_FALSE(input_.cursorVisible());
}

TEST(InputCurrent, FallsBackToAnInertInstance) {
  Input* installed = nullptr;
  {
    Input input;
    input.install();
    installed = &Input::current();
    EXPECT_EQ(installed, &input);
  }
  // The installed instance was destroyed with the block and took itself out. What is current now
  // is another object that can be read without a check and reports nothing held.
  Input& inert = Input::current();
  EXPECT_NE(&inert, installed);
  EXPECT_EQ(inert.getAxis("Horizontal"), 0.0f);
  EXPECT_FALSE(inert.getKeyDown(Key::Escape));

  Input a, b;
  a.install();
  // Uninstalling acts only if the instance is the current one, so b cannot push out a.
  b.uninstall();  // not the installed one: no effect
  EXPECT_EQ(&Input::current(), &a);
  a.uninstall();
  EXPECT_NE(&Input::current(), &a);
}

TEST(InputCurrent, TypedTextLastsOneFrame) {
  Engine engine;
  Input input;
  ScriptedInput script;
  engine.addSystem(&input);
  input.addSource(script);
  script.typeText("Jo");
  // The typed characters arrive together in one frame, and the next frame clears them. The
  // instance is read directly, so it needs no install().
  engine.frame(0.02);
  EXPECT_EQ(input.inputString(), "Jo");
  engine.frame(0.02);
  EXPECT_EQ(input.inputString(), "");
}

TEST(Keys, NamesRoundTrip) {
  for (int i = 0; i < kKeyCount; ++i) {
    Key k = static_cast<Key>(i);
    // Going to the name and back must give the same key, so no two keys can share a name.
    EXPECT_EQ(keyFromName(keyName(k)), k) << keyName(k);
  }
  EXPECT_EQ(keyFromName("Escape"), Key::Escape);
  EXPECT_EQ(keyFromName("UpArrow"), Key::Up);
  // Names must match in case as well, and an unknown or empty one gives no key rather than a
  // default.
  EXPECT_EQ(keyFromName("escape"), std::nullopt);
  EXPECT_EQ(keyFromName(""), std::nullopt);
  EXPECT_STREQ(keyName(Key::Count), "None");
}

}  // namespace
}  // namespace rr
