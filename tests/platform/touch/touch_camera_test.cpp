// The touch camera control: a drag of the scripted pointer turns the pitch-and-yaw holder
// only while the update component is on; clamps, easing the shorter way round, and the
// desktop's mouse and finger drags reaching it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>

#include "core/engine.h"
#include "core/log.h"
#include "desktop/sdl_input.h"
#include "input/input.h"
#include "input/scripted_input.h"
#include "touch/drag_update.h"
#include "touch/pitch_yaw.h"
#include "../core/math_test_support.h"

namespace rr {
namespace {

// Feeds pointer motion into whole engine frames and checks the angles and the view direction that
// come out. The script, or the SDL source in the desktop fixture, fills input_; DragUpdate hands
// the motion to its target PitchYaw; PitchYaw turns the pivot, and the child camera shows the
// result. Both fixtures share this rig and differ in the input source. Motion has to be supplied
// before the frame that is to use it, and the angles are read after that frame.
class TouchCameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setConsole(false);
    engine_.addSystem(&input_);
    input_.addSource(script_);
    input_.install();
    pivot_ = Object::create("Pivot");
    pitchYaw_ = pivot_->addComponent<PitchYaw>();
    drag_ = pivot_->addComponent<DragUpdate>();
    drag_->target = pitchYaw_;
    camera_ = Object::create("Camera", pivot_);
    camera_->transform().setLocalPosition({0, 2, -6});
  }
  void TearDown() override {
    input_.uninstall();
    Log::setConsole(true);
  }
  void frame() { engine_.frame(0.02); }
  // Both axes are set before the single frame, so one call is one frame's worth of motion.
  // Positive y means upwards.
  void drag(float x, float y) {
    script_.movePointer("Mouse X", x);
    script_.movePointer("Mouse Y", y);
    frame();
  }
  Vec3 cameraForward() const { return camera_->transform().forward(); }

  // Members are destroyed from the bottom up, so the script and the input go before the engine,
  // and the log capture outlives them all.
  LogCapture log_;
  Engine engine_;
  Input input_;
  ScriptedInput script_;
  Object* pivot_ = nullptr;
  Object* camera_ = nullptr;
  PitchYaw* pitchYaw_ = nullptr;
  DragUpdate* drag_ = nullptr;
};

using testing::expectNear;

TEST_F(TouchCameraTest, DragTurnsTheViewOnlyWhileTheUpdateIsOn) {
  // Unequal sensitivities make swapped axes show: 15 units across give 15 * 3 = 45 degrees, 5
  // units up give -5 * 2 = -10.
  pitchYaw_->yawSensitivity = 3;
  pitchYaw_->pitchSensitivity = 2;
  frame();
  expectNear(cameraForward(), {0, 0, 1});

  drag(15, 0);  // 45 degrees to the right
  EXPECT_FLOAT_EQ(pitchYaw_->yaw, 45);
  const float d = std::sqrt(0.5f);
  expectNear(cameraForward(), {d, 0, d});
  frame();
  EXPECT_FLOAT_EQ(pitchYaw_->yaw, 45) << "the pointer's motion counts for its own frame only";

  drag(0, 5);  // upwards: looks up 10 degrees
  EXPECT_FLOAT_EQ(pitchYaw_->pitch, -10);
  EXPECT_GT(cameraForward().y, 0);

  drag_->setEnabled(false);
  // If this motion got through it would add 90 degrees of yaw and 60 of pitch.
  drag(30, -30);
  EXPECT_FLOAT_EQ(pitchYaw_->yaw, 45);
  EXPECT_FLOAT_EQ(pitchYaw_->pitch, -10);
  // Code still sets the angles while dragging is off.
  pitchYaw_->setYaw(-90);
  // The frame still applies the angles to the pivot: at yaw -90 and pitch -10 the horizontal part
  // of forward is cos 10, all of it along negative x.
  frame();
  EXPECT_NEAR(pivot_->transform().forward().x, -std::cos(10 * kDeg2Rad), 1e-4f);

  drag_->setEnabled(true);
  // Goes on from the angle set by code, -90 - 10 * 3 = -120; nothing of the motion made while off
  // is added late.
  drag(-10, 0);
  EXPECT_FLOAT_EQ(pitchYaw_->yaw, -120);
}

TEST_F(TouchCameraTest, PitchStopsAtItsClampsAndTheYawGrowsWithoutWrapping) {
  struct Case {
    const char* what;
    float min, max;
    float dragY;   // pointer "Mouse Y" per frame, five frames
    float pitch;   // where it ends
  } cases[] = {
      {"dragged far up", -30, 60, 100, -30},
      {"dragged far down", -30, 60, -100, 60},
      {"a reversed clamp ends at its minimum", 20, 10, -100, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pitchYaw_->pitch = 0;
    pitchYaw_->pitchMin = c.min;
    pitchYaw_->pitchMax = c.max;
    // At sensitivity 1, five drags of 100 would carry the pitch to -500 or 500, far past either
    // limit. With a minimum of 20 and a maximum of 10 the result is 20.
    for (int i = 0; i < 5; ++i) drag(100, c.dragY);
    EXPECT_FLOAT_EQ(pitchYaw_->pitch, c.pitch);
  }
  // The yaw is not reset between cases: three cases of five drags by 100 add up to 1500.
  EXPECT_FLOAT_EQ(pitchYaw_->yaw, 1500);

  pitchYaw_->yawClamp = true;
  pitchYaw_->yawMin = -45;
  pitchYaw_->yawMax = 45;
  drag(1, 0);
  EXPECT_FLOAT_EQ(pitchYaw_->yaw, 45);
  pitchYaw_->pitchClamp = false;
  pitchYaw_->pitch = 0;
  // The limits 20 and 10 of the last case are still set, but have no say once the clamp is off.
  drag(0, -200);
  EXPECT_FLOAT_EQ(pitchYaw_->pitch, 200);
}

TEST_F(TouchCameraTest, ADampedViewEasesTheShorterWayRound) {
  pitchYaw_->yaw = 350;
  pitchYaw_->damping = 10;
  frame();
  EXPECT_FLOAT_EQ(pitchYaw_->shownYaw(), 350) << "the first frame starts at the scene's angles";
  pitchYaw_->setYaw(10);
  frame();
  // From 350 to 10 the shorter way is +20 degrees. One frame covers 1 - e^-0.2 of it, about 3.6
  // degrees, so the shown yaw is near 353.6.
  const float step = 20 * (1 - std::exp(-10 * 0.02f));
  EXPECT_NEAR(pitchYaw_->shownYaw(), 350 + step, 1e-3f) << "through 0, not back through 180";
  // Two more seconds shrink the gap by a factor of e^-20. Comparing the sine accepts 370 as well
  // as 10.
  for (int i = 0; i < 100; ++i) frame();
  EXPECT_NEAR(pivot_->transform().forward().x, std::sin(10 * kDeg2Rad), 1e-3f);
  pitchYaw_->setYaw(-80);
  // No frame follows, so snap itself has to turn the pivot as well as set the shown angle.
  pitchYaw_->snap();
  EXPECT_FLOAT_EQ(pitchYaw_->shownYaw(), -80);
  EXPECT_NEAR(pivot_->transform().forward().x, -std::sin(80 * kDeg2Rad), 1e-4f);
}

TEST_F(TouchCameraTest, WithoutATargetTheMissingReferenceIsReportedOncePerSwitchOn) {
  drag_->target = nullptr;
  for (int i = 0; i < 3; ++i) drag(5, 5);
  const char* text = "DragUpdate Pivot: target is not set; dragging turns nothing";
  EXPECT_EQ(log_.count(text), 1u);
  // Switching off and on rearms the report, which takes the count from 1 to 2.
  drag_->setEnabled(false);
  drag_->setEnabled(true);
  drag(5, 5);
  EXPECT_EQ(log_.count(text), 2u);
}

// The desktop build's mouse and finger drags arrive as the same pointer motion.
class DesktopDragTest : public TouchCameraTest {
 protected:
  void SetUp() override {
    TouchCameraTest::SetUp();
    // The base SetUp has to run first, since it registers script_ and builds the rig; after the
    // swap SDL events alone feed it.
    input_.removeSource(script_);
    input_.addSource(sdl_);
    frame();
  }
  void send(SDL_Event e) { sdl_.handle(e, kWindow, false); }
  static SDL_Event mouseButton(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  static SDL_Event mouseMotion(int x, int y, int dx, int dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    return e;
  }
  static SDL_Event finger(Uint32 type, float x, float y, float dx, float dy) {
    SDL_Event e{};
    e.type = type;
    // The same id in down, motion and up ties them to one finger. Its positions and deltas are
    // fractions of the window, not pixels as for the mouse.
    e.tfinger.fingerId = 3;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.dx = dx;
    e.tfinger.dy = dy;
    return e;
  }

  static constexpr Vec2 kWindow{1280, 720};
  SdlInput sdl_;
};

TEST_F(DesktopDragTest, MouseAndFingerDragsTurnTheViewAndAHoverDoesNot) {
  send(mouseMotion(800, 300, 40, 0));  // no button held: a hover
  frame();
  EXPECT_FLOAT_EQ(pitchYaw_->yaw, 0);

  send(mouseButton(SDL_MOUSEBUTTONDOWN, 800, 300));
  send(mouseMotion(840, 290, 40, -10));
  frame();
  EXPECT_FLOAT_EQ(pitchYaw_->yaw, 4);    // 40 pixels right at 0.1 units a pixel
  EXPECT_FLOAT_EQ(pitchYaw_->pitch, -1);  // 10 pixels up looks up
  send(mouseButton(SDL_MOUSEBUTTONUP, 840, 290));
  // As a drag, these 60 pixels would add 6 degrees.
  send(mouseMotion(900, 290, 60, 0));
  frame();
  EXPECT_FLOAT_EQ(pitchYaw_->yaw, 4) << "released: a hover again";

  // A finger on the right half of the screen, away from the stick.
  send(finger(SDL_FINGERDOWN, 0.7f, 0.4f, 0, 0));
  // 0.05 of the 1280 pixel width is 64 pixels; the check asks for a turn to the right, not for an
  // exact angle.
  send(finger(SDL_FINGERMOTION, 0.75f, 0.4f, 0.05f, 0));
  frame();
  EXPECT_GT(pitchYaw_->yaw, 4);
  const float afterFinger = pitchYaw_->yaw;
  send(finger(SDL_FINGERUP, 0.75f, 0.4f, 0, 0));
  frame();
  EXPECT_FLOAT_EQ(pitchYaw_->yaw, afterFinger);
}

}  // namespace
}  // namespace rr
