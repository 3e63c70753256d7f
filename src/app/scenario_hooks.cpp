/*
 * Holds one process-wide set of callbacks and the current recorder, with one mutex guarding them.
 * Handlers, velocity access and the moved listener are copied out under the lock and run after it
 * is released, so they may call back into these hooks. Reports to the recorder run with the lock
 * held, so a recorder must not call these hooks: the mutex is not recursive.
 */
#include "app/scenario_hooks.h"

#include <map>

namespace rr {

namespace {

struct HookState {
  std::mutex mutex;
  // std::less<> lets find() take a string_view without building a string.
  std::map<std::string, ScenarioMemberHandler, std::less<>> members;
  ScenarioRecorder* recorder = nullptr;
  ScenarioHooks::VelocityRead velocityRead;
  ScenarioHooks::VelocityWrite velocityWrite;
  std::function<void(Object&)> moved;
};

// Built on first use, so registration from another file's static initialiser finds it ready.
HookState& state() {
  static HookState s;
  return s;
}

}  // namespace

void ScenarioHooks::setMemberHandler(const std::string& member, ScenarioMemberHandler handler) {
  std::lock_guard lock(state().mutex);
  state().members[member] = std::move(handler);
}

void ScenarioHooks::clearMemberHandler(const std::string& member) {
  std::lock_guard lock(state().mutex);
  state().members.erase(member);
}

std::optional<ScenarioMemberHandler> ScenarioHooks::memberHandler(std::string_view member) {
  std::lock_guard lock(state().mutex);
  auto it = state().members.find(member);
  if (it == state().members.end()) return std::nullopt;
  return it->second;
}

void ScenarioHooks::eventSent(const std::string& name, const nlohmann::json& params) {
  // Held while recording so a run ending on the main thread cannot free the recorder
  // under a service thread.
  std::lock_guard lock(state().mutex);
  if (state().recorder) state().recorder->eventSent(name, params);
}

void ScenarioHooks::adAction(const std::string& format, const std::string& network, const std::string& action,
                             bool fullScreen) {
  std::lock_guard lock(state().mutex);
  if (state().recorder) state().recorder->adAction(format, network, action, fullScreen);
}

void ScenarioHooks::setVelocityAccess(VelocityRead read, VelocityWrite write) {
  std::lock_guard lock(state().mutex);
  state().velocityRead = std::move(read);
  state().velocityWrite = std::move(write);
}

std::optional<Vec3> ScenarioHooks::velocity(Object& object) {
  VelocityRead read;
  {
    std::lock_guard lock(state().mutex);
    read = state().velocityRead;
  }
  return read ? read(object) : std::nullopt;
}

bool ScenarioHooks::setVelocity(Object& object, Vec3 velocity) {
  VelocityWrite write;
  {
    std::lock_guard lock(state().mutex);
    write = state().velocityWrite;
  }
  // An empty std::function throws when called, so it is tested first; having no writer counts as
  // failure.
  return write && write(object, velocity);
}

void ScenarioHooks::setMovedListener(std::function<void(Object&)> listener) {
  std::lock_guard lock(state().mutex);
  state().moved = std::move(listener);
}

void ScenarioHooks::objectMoved(Object& object) {
  std::function<void(Object&)> moved;
  {
    std::lock_guard lock(state().mutex);
    moved = state().moved;
  }
  if (moved) moved(object);
}

// Waits for a report in progress, so once this returns after being given nullptr the old recorder
// gets no more calls and may be destroyed.
void ScenarioHooks::setRecorder(ScenarioRecorder* recorder) {
  std::lock_guard lock(state().mutex);
  state().recorder = recorder;
}

}  // namespace rr
