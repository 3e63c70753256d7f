/*
 * Runs a component's routines and delayed calls and passes changes of its enabled flag to the
 * engine. Each routine's coroutine frame is owned by a slot in routines_: startRoutine runs it to
 * its first wait, runRoutines resumes it when that wait is ready, and resume frees it once it has
 * ended or was stopped. Delayed calls stay in delayed_ until game time reaches their due time.
 */
#include "core/component.h"

#include <algorithm>

#include "core/async_operation.h"
#include "core/engine.h"
#include "scene/reflection.h"

namespace rr {

// Held by shared_ptr, so a local copy keeps the slot alive after it has left routines_. While
// running is true the frame is executing and must not be destroyed; stopped leaves that to
// resume().
struct Component::RoutineSlot {
  uint64_t id;
  std::coroutine_handle<Routine::promise_type> handle;
  bool running = false;
  bool stopped = false;
};

Component::~Component() {
  for (auto& slot : routines_)
    if (slot->handle) slot->handle.destroy();
}

Transform& Component::transform() const { return object_->transform(); }
const std::string& Component::name() const { return object_->name(); }
Engine& Component::engine() const { return object_->engine(); }

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (object_) engine().refresh(*this);
}

const TypeInfo* Component::typeInfo() const { return TypeRegistry::get().of(*this); }

std::string Component::typeName() const {
  if (const TypeInfo* t = typeInfo()) return t->name;
  return typeid(*this).name();
}

// ---- routines -------------------------------------------------------------------------

RoutineHandle Component::startRoutine(Routine routine) {
  if (!routine.valid()) return {};
  if (!enabled_ || destroyPending_ || !object_->activeInHierarchy()) {
    // An inactive or disabled owner would stop it at once.
    Log::error("Routine '" + typeName() + "' couldn't be started because the object '" + name() + "' is inactive");
    return {};
  }
  auto slot = std::make_shared<RoutineSlot>();
  slot->id = nextRoutineId_++;
  slot->handle = routine.release();
  routines_.push_back(slot);
  // Made before the first resume. A routine that never waits is over by the time the caller gets
  // this handle, and isRunning() is then false.
  RoutineHandle h{this, handleSlot(), handleGeneration(), slot->id};
  resume(slot);
  return h;
}

// The slot passed in must be the caller's own shared_ptr, not a reference into routines_: the
// erase at the end would shift or drop that element.
void Component::resume(const std::shared_ptr<RoutineSlot>& slot) {
  slot->running = true;
  slot->handle.resume();
  slot->running = false;
  auto& promise = slot->handle.promise();
  if (promise.error) {
    std::exception_ptr e = promise.error;
    promise.error = nullptr;
    Engine::reportFailure(*this, "routine", e);
  }
  if (slot->stopped || slot->handle.done()) {
    slot->handle.destroy();
    slot->handle = {};
    routines_.erase(std::remove(routines_.begin(), routines_.end(), slot), routines_.end());
  }
}

void Component::stopRoutine(RoutineHandle h) {
  // Ids are counted per component, so the same id under another owner means a different routine.
  if (h.owner != this) return;
  for (size_t i = 0; i < routines_.size(); ++i) {
    auto slot = routines_[i];
    if (slot->id != h.id) continue;
    slot->stopped = true;
    if (!slot->running) {
      // A running routine is freed when it next suspends (it stopped itself).
      if (slot->handle) slot->handle.destroy();
      slot->handle = {};
      routines_.erase(routines_.begin() + static_cast<ptrdiff_t>(i));
    }
    return;
  }
}

void Component::stopAllRoutines() {
  std::vector<std::shared_ptr<RoutineSlot>> keep;
  // The list is taken out first: destroying a frame runs the destructors of its locals, and these
  // may start or stop routines while the loop walks the slots.
  auto slots = std::move(routines_);
  routines_.clear();
  for (auto& slot : slots) {
    slot->stopped = true;
    if (slot->running) {
      keep.push_back(slot);
    } else if (slot->handle) {
      slot->handle.destroy();
      slot->handle = {};
    }
  }
  // Routines started by the destructors above are stopped too: the owner is going away.
  for (auto& slot : routines_) {
    slot->stopped = true;
    if (!slot->running && slot->handle) {
      slot->handle.destroy();
      slot->handle = {};
    }
  }
  routines_ = std::move(keep);
}

bool Component::isRunning(RoutineHandle h) const {
  if (h.owner != this) return false;
  return std::any_of(routines_.begin(), routines_.end(),
                     [&](const auto& s) { return s->id == h.id && !s->stopped; });
}

void Component::runRoutines() {
  const Clock& clock = engine().clock();
  // Index loop: resuming may start or stop routines of this component.
  for (size_t i = 0; i < routines_.size(); ++i) {
    std::shared_ptr<RoutineSlot> slot = routines_[i];
    if (slot->stopped || slot->running || !slot->handle) continue;
    if (!slot->handle.promise().wait.ready(clock)) continue;
    resume(slot);
    // With A, B, C and B ending at i = 1, C moves to index 1; stepping back makes the next round
    // visit it. At i = 0 the unsigned index wraps and the loop's increment brings it back to 0.
    if (i < routines_.size() && routines_[i] != slot) --i;  // this one was removed
    if (!live_) return;  // disabled by its own routine
  }
}

// ---- delayed calls --------------------------------------------------------------------

void Component::invoke(std::string_view operation, double delaySeconds) {
  std::string op(operation);
  // The name is copied because the view may not outlive this call. It is looked up only when due,
  // so an unknown name is logged then.
  invoke(operation, delaySeconds, [this, op] {
    if (!TypeRegistry::call(*this, op))
      Log::error("Trying to invoke method " + typeName() + "." + op + " couldn't be called.");
  });
}

void Component::invoke(std::string_view name, double delaySeconds, std::function<void()> call) {
  double now = object_ ? engine().clock().gameTime : 0;
  delayed_.push_back(DelayedCall{std::string(name), now + std::max(0.0, delaySeconds), 0, std::move(call)});
}

void Component::invokeRepeating(std::string_view operation, double delaySeconds, double repeatSeconds) {
  invoke(operation, delaySeconds);
  delayed_.back().repeat = repeatSeconds;
}

void Component::cancelInvoke(std::string_view name) {
  // Only marked, since a delayed call may cancel while runDelayedCalls walks the list; that pass
  // erases the entry at its end.
  for (auto& d : delayed_)
    if (d.name == name) d.cancelled = true;
}

void Component::cancelInvoke() {
  for (auto& d : delayed_) d.cancelled = true;
}

bool Component::isInvoking(std::string_view name) const {
  return std::any_of(delayed_.begin(), delayed_.end(), [&](const DelayedCall& d) { return !d.cancelled && d.name == name; });
}

bool Component::isInvoking() const {
  return std::any_of(delayed_.begin(), delayed_.end(), [](const DelayedCall& d) { return !d.cancelled; });
}

void Component::runDelayedCalls() {
  const double now = engine().clock().gameTime;
  constexpr double kSlack = 1e-9;  // frame sums of 0.02 are not exact in binary
  // Calls made by a delayed call wait for the next pass.
  size_t count = delayed_.size();
  for (size_t i = 0; i < count && i < delayed_.size(); ++i) {
    if (delayed_[i].cancelled || delayed_[i].due > now + kSlack) continue;
    // Copied out because the call may add to delayed_, which can move its entries.
    std::function<void()> call = delayed_[i].call;
    // Updated before the call, so the call can cancel its own repetition. The next time counts
    // from the planned one: due at 1.0 with repeat 0.5 and run at 1.02, it is next due at 1.5. An
    // entry runs at most once per pass, so a backlog is worked off pass by pass.
    if (delayed_[i].repeat > 0)
      delayed_[i].due += delayed_[i].repeat;
    else
      delayed_[i].cancelled = true;
    engine().dispatch(*this, "delayed call", call);
    if (destroyPending_ && !object_) return;
  }
  delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(), [](const DelayedCall& d) { return d.cancelled; }),
                 delayed_.end());
}

}  // namespace rr
