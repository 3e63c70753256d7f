// Orbit cameras and the plain follower, on small hand-built scenes.
#include <gtest/gtest.h>

#include <cmath>

#include "core/engine.h"
#include "input/input.h"
#include "input/scripted_input.h"
#include "core/time.h"
#include "gameflow/game_controller.h"
#include "gameflow/gameplay_ui_handler.h"
#include "player/camera_controller.h"
#include "player/camera_controller_new_mode.h"
#include "player/camera_follow.h"
#include "render/camera.h"
#include "../platform/core/math_test_support.h"

namespace rr {
namespace {

using testing::expectNear;

// Input reaches engine_ from script_, so a test queues pointer motion first and then calls
// frame(). Tests that loop over cases build a local engine for each one instead, so no camera, key
// press or quit request carries over from the case before.
class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_.addSystem(&input_);
    input_.addSource(script_);
    input_.install();
  }
  // The engine was given a pointer to input_. Members are destroyed in reverse order, input_
  // before engine_, so the system has to be taken out here while both still exist.
  void TearDown() override {
    engine_.removeSystem(&input_);
    input_.uninstall();
  }

  Camera* makeCamera(Vec3 at, const char* tag = "MainCamera") {
    Object* o = engine_.createObject("Camera");
    o->setTag(tag);
    o->transform().setPosition(at);
    return o->addComponent<Camera>();
  }
  Object* makePlayer(Vec3 at) {
    Object* o = engine_.createObject("Player");
    o->transform().setPosition(at);
    return o;
  }
  // Sets the player and leaves the other settings at the component's defaults. Tests that don't
  // set them depend on those values: the goal {0, 1, -10} and the 0.75 left over per step in the
  // easing test come from the defaults.
  template <class T>
  T* makeOrbit(Object* player) {
    Object* o = engine_.createObject("Rig");
    T* c = o->addComponent<T>();
    c->player = player;
    return c;
  }

  Engine engine_;
  Input input_;
  ScriptedInput script_;
};

// Goals worked out by hand: yaw 90 puts the camera on +x of the player, a pitch of 30
// (currentY -30) lifts it by distance * sin 30 plus the rotated unit height.
TEST_F(CameraTest, OrbitStepEasesTowardsTheGoalBehindThePlayerAndLooksAtIt) {
  const Vec3 player{2, 0, 3};
  // In the pitched row the goal is y = 0.866 + 5 = 5.866 and z = 0.5 - 8.66 = -8.16.
  struct Case {
    float yaw, pitch, smoothness;
    Vec3 goal;      // relative to the player
    float covered;  // fraction of the gap closed by one physics step
  } cases[] = {
      {0, 0, 0.25f, {0, 1, -10}, 0.25f},
      {90, 0, 0.25f, {10, 1, 0}, 0.25f},
      {0, -30, 1, {0, std::cos(30 * kDeg2Rad) + 10 * std::sin(30 * kDeg2Rad),
                   std::sin(30 * kDeg2Rad) - 10 * std::cos(30 * kDeg2Rad)}, 1},
      {0, 0, 0, {0, 1, -10}, 0},
      {0, 0, 1.5f, {0, 1, -10}, 1},  // above 1 acts as 1
      {0, 0, -2, {0, 1, -10}, 0},    // below 0 acts as 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "yaw " << c.yaw << " pitch " << c.pitch << " s " << c.smoothness);
    Engine engine;
    Object* p = engine.createObject("Player");
    p->transform().setPosition(player);
    Object* camObject = engine.createObject("Camera");
    camObject->setTag("MainCamera");
    camObject->addComponent<Camera>();
    auto* rig = engine.createObject("Rig")->addComponent<CameraController>();
    rig->player = p;
    rig->currentX = c.yaw;
    rig->currentY = c.pitch;
    rig->smoothness = c.smoothness;
    // The offset moves the point looked at, not the goal: the goals have a height of 1 at level
    // pitch, with no trace of the 1.5.
    rig->positionOffset = {0, 1.5f, 0};
    engine.frame(0.02);  // one physics step
    const Vec3 goal = player + c.goal;
    // The camera starts at the world origin, so the gap to close is the goal itself. In the first
    // row the goal is (2, 1, -7) and a quarter of it is (0.5, 0.25, -1.75).
    expectNear(camObject->transform().position(), goal * c.covered);
    if (c.covered > 0) {
      // The view direction is taken from where the easing left the camera, not from the goal. In
      // the first row that is (2, 1.5, 3) - (0.5, 0.25, -1.75) = (1.5, 1.25, 4.75) before
      // normalizing.
      const Vec3 toTarget = (player + Vec3{0, 1.5f, 0} - camObject->transform().position()).normalized();
      expectNear(camObject->transform().forward(), toTarget);
    }
  }
}

TEST_F(CameraTest, OrbitEasesOncePerPhysicsStepNotPerFrame) {
  Camera* cam = makeCamera({0, 0, 0});
  auto* rig = makeOrbit<CameraController>(makePlayer({0, 0, 0}));
  const Vec3 goal{0, 1, -10};
  // Each step leaves 0.75 of the gap, so two steps leave 0.5625 and cover 0.4375: z is -4.375.
  engine_.frame(0.04);  // two physics steps in one frame
  expectNear(cam->transform().position(), goal * (1 - 0.75f * 0.75f));
  // Half a step is not enough to run one, but the time is kept. The next 0.01 completes the step,
  // and z becomes -5.78125.
  engine_.frame(0.01);  // none
  expectNear(cam->transform().position(), goal * (1 - 0.75f * 0.75f));
  engine_.frame(0.01);  // one
  expectNear(cam->transform().position(), goal * (1 - 0.75f * 0.75f * 0.75f));
  EXPECT_TRUE(rig->cam.is(cam));
}

TEST_F(CameraTest, MainCameraIsTheEnabledOneTaggedMainCamera) {
  // Created before the two tagged cameras, so a lookup that ignored the tag would return this one.
  Camera* other = makeCamera({0, 0, 0}, "Untagged");
  Camera* first = makeCamera({0, 0, 0});
  Camera* second = makeCamera({0, 0, 0});
  auto* rig = makeOrbit<CameraController>(makePlayer({}));
  auto* rig2 = makeOrbit<CameraControllerNewMode>(makePlayer({}));
  engine_.frame(0.02);
  EXPECT_TRUE(rig->cam.is(first));
  EXPECT_TRUE(rig2->cam.is(first));
  first->setEnabled(false);
  EXPECT_EQ(Camera::main(), second);
  // An inactive object takes its camera out of the lookup just as a disabled component does. The
  // untagged camera then remains in all(), while main() is null.
  second->object().setActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  EXPECT_EQ(Camera::all(), std::vector<Camera*>{other});
  first->setEnabled(true);
  EXPECT_EQ(Camera::main(), first);
}

TEST_F(CameraTest, ModeOneAnglesIgnoreThePointer) {
  makeCamera({});
  auto* rig = makeOrbit<CameraController>(makePlayer({}));
  rig->currentX = 12;
  rig->currentY = -20;
  script_.movePointer("Mouse X", 3);
  script_.movePointer("Mouse Y", -2);
  engine_.frame(0.02);
  EXPECT_EQ(rig->currentX, 12);
  EXPECT_EQ(rig->currentY, -20);
}

TEST_F(CameraTest, ModeTwoPointerTurnsYawFreelyAndClampsPitch) {
  struct Case {
    // With rotateSpeed 5, the first row gives -20 + 0.4 * 5 = -18. The rows with crossed limits
    // fix the order of clamping: 5 + 500 = 505 is first cut to maxAngle -20 and then raised to
    // minAngle 0. Applying the limits the other way round would end at -20.
    float minAngle, maxAngle, startY;
    float dragY;  // pointer "Mouse Y" per frame
    float endY;
  } cases[] = {
      {-45, -10, -20, 0.4f, -18},  // inside the range: moves by drag * rotateSpeed
      {-45, -10, -20, 100, -10},   // far up: stops at maxAngle
      {-45, -10, -20, -100, -45},  // far down: stops at minAngle
      {0, -20, -30, 0, 0},         // minAngle above maxAngle: ends at minAngle
      {0, -20, 5, 100, 0},
      {0, -20, -10, -100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "min " << c.minAngle << " max " << c.maxAngle << " drag " << c.dragY);
    Engine engine;
    Input input;
    ScriptedInput script;
    engine.addSystem(&input);
    input.addSource(script);
    input.install();
    auto* rig = engine.createObject("Rig")->addComponent<CameraControllerNewMode>();
    rig->minAngle = c.minAngle;
    rig->maxAngle = c.maxAngle;
    rig->currentY = c.startY;
    script.movePointer("Mouse Y", c.dragY);
    engine.frame(0.02);
    EXPECT_NEAR(rig->currentY, c.endY, 1e-4);
    engine.removeSystem(&input);
    input.uninstall();
  }
}

TEST_F(CameraTest, ModeTwoYawGrowsWithoutWrapping) {
  auto* rig = makeOrbit<CameraControllerNewMode>(makePlayer({}));
  for (int i = 0; i < 3; ++i) {
    // Motion has to be queued again for each frame, because one frame uses it up. Three frames
    // give 3 * 30 * 5 = 450, where a wrapped yaw would read 90.
    script_.movePointer("Mouse X", 30);  // 150 degrees a frame at rotateSpeed 5
    engine_.frame(0.02);
  }
  EXPECT_FLOAT_EQ(rig->currentX, 450);
  engine_.frame(0.02);  // no motion: no turn
  EXPECT_FLOAT_EQ(rig->currentX, 450);
}

TEST_F(CameraTest, ModeTwoLocksAndHidesTheCursorBeforeItsFirstFrame) {
  ASSERT_FALSE(input_.cursorLocked());
  ASSERT_TRUE(input_.cursorVisible());
  makeOrbit<CameraControllerNewMode>(makePlayer({}));
  engine_.frame(0.02);
  EXPECT_TRUE(input_.cursorLocked());
  EXPECT_FALSE(input_.cursorVisible());
}

TEST_F(CameraTest, ModeTwoOrbitsWithItsClampedAngles) {
  Camera* cam = makeCamera({});
  auto* rig = makeOrbit<CameraControllerNewMode>(makePlayer({0, 0, 0}));
  rig->smoothness = 1;
  rig->currentY = 0;  // clamped to -10 in the first frame, before the next physics step
  engine_.frame(0.02);
  // Smoothness 1 closes the whole gap, so this second step lands on the goal for -10 whatever the
  // first step did with pitch 0. That is y = 0.985 + 1.736 = 2.721 and z = 0.174 - 9.848 = -9.674.
  engine_.frame(0.02);
  const float a = 10 * kDeg2Rad;
  expectNear(cam->transform().position(), {0, std::cos(a) + 10 * std::sin(a), std::sin(a) - 10 * std::cos(a)});
}

// An engine of its own with scripted keys, for the back-key tests.
struct KeyedEngine {
  Engine engine;
  Input input;
  ScriptedInput script;
  KeyedEngine() {
    engine.addSystem(&input);
    input.addSource(script);
    input.install();
  }
  // A destructor's body runs before its members are destroyed, so the engine and the input are
  // both still alive when they are parted.
  ~KeyedEngine() {
    engine.removeSystem(&input);
    input.uninstall();
  }
};

TEST_F(CameraTest, EscapeQuitsFromEitherOrbitCamera) {
  for (int mode = 0; mode < 2; ++mode) {
    SCOPED_TRACE(mode);
    KeyedEngine keyed;
    Engine& engine = keyed.engine;
    ScriptedInput& script = keyed.script;
    Object* rig = engine.createObject("Rig");
    if (mode == 0)
      rig->addComponent<CameraController>();
    else
      rig->addComponent<CameraControllerNewMode>();
    // Another key first, to show that quitting depends on Escape and not on just any press.
    script.pressKey(Key::Space);
    engine.frame(0.02);
    EXPECT_FALSE(engine.application().quitRequested());
    script.pressKey(Key::Escape);
    engine.frame(0.02);
    EXPECT_TRUE(engine.application().quitRequested());
  }
}

// In play, Escape pauses and resumes through the in-game screen instead of quitting; a
// panel that froze the game (won, game over) is left alone.
TEST_F(CameraTest, EscapeInPlayPausesAndResumesWhereThereIsAPausePanel) {
  KeyedEngine keyed;
  Engine& engine = keyed.engine;
  ScriptedInput& script = keyed.script;
  Object* screen = engine.createObject("GameplayUI");
  auto* ui = screen->addComponent<GameplayUIHandler>();
  Object* pause = engine.createObject("PausePanel");
  pause->setActive(false);
  ui->PausePanel = pause;
  // The rig is given no reference to the screen; the registry's ref_GameplayUIHandler is the link
  // between them, so it is filled in before the first frame.
  auto* registry = engine.createObject("GameController")->addComponent<GameController>();
  registry->ref_GameplayUIHandler = ui;
  engine.createObject("Rig")->addComponent<CameraController>();
  engine.frame(0.02);
  auto escape = [&] {
    script.pressKey(Key::Escape);
    engine.frame(0.02);
    // No key is pressed for this second frame, so a single press that toggled the pause twice
    // would fail the checks that follow.
    engine.frame(0.02);
  };
  escape();
  EXPECT_TRUE(pause->activeSelf());
  EXPECT_EQ(Time::timeScale(), 0);
  // Time scale is 0 at this point, so the key has to be handled even while game time stands still.
  escape();
  EXPECT_FALSE(pause->activeSelf());
  EXPECT_EQ(Time::timeScale(), 1);
  // Frozen with the pause panel hidden: Escape must neither open the panel nor fall back to
  // quitting.
  Time::setTimeScale(0);  // the win panel froze the game
  escape();
  EXPECT_FALSE(pause->activeSelf());
  EXPECT_FALSE(engine.application().quitRequested());
  // The time scale is set through a static call, not on this engine, so it is put back to normal
  // before the test ends.
  Time::setTimeScale(1);
}

TEST_F(CameraTest, FollowKeepsItsStartingOffsetAndMovesAtMostSpeedPerFrame) {
  Object* target = makePlayer({0, 0, 0});
  Object* follower = engine_.createObject("Follower");
  follower->transform().setPosition({0, 5, -5});
  auto* follow = follower->addComponent<CameraFollow>();
  follow->target = target;
  follow->speed = 1;
  engine_.frame(0.02);
  // The offset is target minus follower, (0, 0, 0) - (0, 5, -5), recorded by the first frame. The
  // goal is later the target's position minus this offset.
  expectNear(follow->offset, {0, -5, 5});
  expectNear(follower->transform().position(), {0, 5, -5});  // already on its goal

  target->transform().setPosition({3, 0, 4});  // goal 5 units away
  engine_.frame(0.02);
  // The gap is (3, 0, 4), of length 5. One unit along it is (0.6, 0, 0.8), which takes z from -5
  // to -4.2.
  expectNear(follower->transform().position(), {0.6f, 5, -4.2f});
  engine_.frame(0.5);  // a long frame moves no further
  expectNear(follower->transform().position(), {1.2f, 5, -3.4f});

  follow->speed = 100;  // more than the remaining way: lands exactly on the goal
  engine_.frame(0.02);
  // Compared exactly, since the last move must end on the goal and not merely close to it.
  EXPECT_EQ(follower->transform().position(), (Vec3{3, 5, -1}));
}

TEST_F(CameraTest, FollowInstanceIsTheLastCreatedAndANegativeSpeedStandsStill) {
  Object* target = makePlayer({});
  auto* a = engine_.createObject("A")->addComponent<CameraFollow>();
  auto* b = engine_.createObject("B")->addComponent<CameraFollow>();
  // Checked before any frame has run, so instance is set when the component is created.
  EXPECT_TRUE(CameraFollow::instance.is(b));
  b->target = target;
  b->speed = -1;
  engine_.frame(0.02);
  target->transform().setPosition({0, 0, 10});
  engine_.frame(0.02);
  // The target is 10 units away and the speed is negative, yet the follower must not back away
  // from it.
  EXPECT_EQ(b->transform().position(), Vec3{});
  Object::destroy(&b->object());
  engine_.frame(0.02);
  // The other follower still exists, but instance becomes empty instead of going back to it.
  EXPECT_FALSE(CameraFollow::instance);
  (void)a;
}

}  // namespace
}  // namespace rr
