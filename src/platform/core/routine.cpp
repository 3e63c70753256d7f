/*
 * Records what a suspended routine waits for and decides when it may go on. Each co_await passes
 * through an await_transform, which stamps a Wait with the current frame and its own target; the
 * awaiter moves it into the promise on suspension. Wait::ready then tests it against the clock in
 * a later frame.
 */
#include "core/routine.h"

#include "core/async_operation.h"
#include "core/component.h"
#include "core/engine.h"
#include "core/time.h"

namespace rr {

namespace {
constexpr double kWaitSlack = 1e-9;  // frame sums of 0.02 are not exact in binary

const Clock& now() { return Engine::current().clock(); }
}  // namespace

bool Wait::ready(const Clock& clock) const {
  if (clock.frame <= frame) return false;  // never in the frame it suspended in
  switch (kind) {
    case Kind::None:
    case Kind::Frame: return true;
    case Kind::GameTime: return clock.gameTime + kWaitSlack >= until;
    case Kind::RealTime: return clock.realTime + kWaitSlack >= until;
    case Kind::Operation: return !operation || operation->isDone();
    case Kind::Routine: {
      // The owner is looked up by slot and generation, not through its pointer, which may dangle
      // by now. An owner that is gone counts as a finished routine.
      Handled* owner = Handled::lookup(routine.ownerSlot, routine.ownerGeneration);
      return !owner || !static_cast<Component*>(owner)->isRunning(routine);
    }
    case Kind::Condition: return !condition || condition();
  }
  return true;
}

using P = Routine::promise_type;

namespace {
// A wait of `kind` that starts in the current frame.
Wait startWait(Wait::Kind kind) {
  Wait w;
  w.kind = kind;
  w.frame = now().frame;
  return w;
}
}  // namespace

P::Awaiter P::await_transform(WaitFrame) { return {this, startWait(Wait::Kind::Frame)}; }

P::Awaiter P::await_transform(WaitGameSeconds s) {
  Wait w = startWait(Wait::Kind::GameTime);
  // An absolute deadline: waitSeconds(0.5) at game time 1.0 gives 1.5. Zero seconds is due at once
  // but still waits for a later frame.
  w.until = now().gameTime + s.seconds;
  return {this, std::move(w)};
}

P::Awaiter P::await_transform(WaitRealSeconds s) {
  Wait w = startWait(Wait::Kind::RealTime);
  w.until = now().realTime + s.seconds;
  return {this, std::move(w)};
}

P::Awaiter P::await_transform(WaitUntil c) {
  Wait w = startWait(Wait::Kind::Condition);
  w.condition = std::move(c.condition);
  return {this, std::move(w)};
}

P::Awaiter P::await_transform(std::shared_ptr<AsyncOperation> op) {
  Wait w = startWait(Wait::Kind::Operation);
  w.operation = std::move(op);
  return {this, std::move(w)};
}

P::Awaiter P::await_transform(RoutineHandle h) {
  Wait w = startWait(Wait::Kind::Routine);
  w.routine = h;
  return {this, std::move(w)};
}

}  // namespace rr
