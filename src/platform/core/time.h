#pragma once
// Game time (scaled), real time, frame time and the fixed physics step. The headless
// runner advances both clocks by a fixed frame time, which keeps runs reproducible.
#include <cstdint>

namespace rr {

struct Clock {
  double gameTime = 0;        // seconds of scaled time since start
  double realTime = 0;        // seconds of unscaled time since start
  double frameDelta = 0;      // scaled seconds of the current frame
  double realFrameDelta = 0;  // unscaled seconds of the current frame
  double fixedStep = 0.02;    // seconds of game time per physics step
  double fixedTime = 0;       // game time at the current or last physics step
  double timeScale = 1;
  double accumulator = 0;     // game time not yet consumed by physics steps
  int64_t frame = 0;          // frames started so far
  bool inPhysicsStep = false;
};

// Static view of the running engine's clock, as the game reads it.
class Time {
 public:
  static double time();          // game time; inside a physics step, the step's time
  static double realTime();
  static float deltaTime();      // inside a physics step, the fixed step
  static float realDeltaTime();
  static float fixedDeltaTime();
  static void setFixedDeltaTime(float seconds);
  static float timeScale();
  static void setTimeScale(float scale);  // negative values clamp to 0
  static int64_t frameCount();
};

}  // namespace rr
