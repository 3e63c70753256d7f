/*
 * Gives static access to the running engine's clock, which is looked up afresh on every call. With
 * no engine, a static idle clock stands in. Values set on that one stay there and do not carry
 * over to an engine started later.
 */
#include "core/time.h"

#include <algorithm>

#include "core/engine.h"

namespace rr {

namespace {
Clock& clock() {
  if (Engine* e = Engine::currentOrNull()) return e->clock();
  static Clock idle;
  return idle;
}
}  // namespace

double Time::time() {
  const Clock& c = clock();
  return c.inPhysicsStep ? c.fixedTime : c.gameTime;
}
double Time::realTime() { return clock().realTime; }
float Time::deltaTime() {
  const Clock& c = clock();
  return static_cast<float>(c.inPhysicsStep ? c.fixedStep : c.frameDelta);
}
float Time::realDeltaTime() { return static_cast<float>(clock().realFrameDelta); }
float Time::fixedDeltaTime() { return static_cast<float>(clock().fixedStep); }
void Time::setFixedDeltaTime(float seconds) {
  // Zero, negative and NaN steps are ignored and the previous step is kept.
  if (seconds > 0) clock().fixedStep = seconds;
}
float Time::timeScale() { return static_cast<float>(clock().timeScale); }
void Time::setTimeScale(float scale) { clock().timeScale = std::max(0.0f, scale); }
int64_t Time::frameCount() { return clock().frame; }

}  // namespace rr
