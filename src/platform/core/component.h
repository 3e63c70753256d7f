#pragma once
// Base of every behaviour. The engine calls, in this order: created (the first time the
// object is active in the hierarchy), enabled (each time it becomes enabled and active),
// first frame (once, before its first physics or frame step), physics step, frame step,
// after frame, disabled, destroyed; contact and trigger callbacks after each physics step;
// focus and pause when the application's state changes. Disabled components get no steps.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/handle.h"
#include "core/routine.h"

namespace rr {

class Object;
class Transform;
class Engine;
class Collider;
struct Contact;
struct TypeInfo;

class Component : public Handled {
 public:
  ~Component() override;

  Object& object() const { return *object_; }
  Transform& transform() const;
  const std::string& name() const;
  Engine& engine() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const { return live_; }
  bool destroyPending() const { return destroyPending_; }

  // The registered type table of this component, or nullptr for unregistered types.
  const TypeInfo* typeInfo() const;
  // The registered type name, or the C++ one.
  std::string typeName() const;

  template <class T>
  T* getComponent() const;

  // Routines run until they end, are stopped, or their owner is disabled or destroyed.
  // The routine runs at once up to its first wait.
  RoutineHandle startRoutine(Routine routine);
  void stopRoutine(RoutineHandle handle);
  void stopAllRoutines();
  bool isRunning(RoutineHandle handle) const;

  // Delayed calls by name, in game time. The name is a bindable operation of the
  // component's type; the overload with a function keeps the name for cancel and query.
  void invoke(std::string_view operation, double delaySeconds);
  void invoke(std::string_view name, double delaySeconds, std::function<void()> call);
  void invokeRepeating(std::string_view operation, double delaySeconds, double repeatSeconds);
  void cancelInvoke(std::string_view name);
  void cancelInvoke();
  bool isInvoking(std::string_view name) const;
  bool isInvoking() const;

 protected:
  Component() = default;

  virtual void onCreated() {}
  virtual void onEnabled() {}
  virtual void onFirstFrame() {}
  // A class without one of these steps runs the base version once, which notes that, and
  // the engine passes the component by from then on (so an override never calls these).
  virtual void onPhysicsStep() { noSteps_ |= kNoPhysicsStep; }
  virtual void onFrame() { noSteps_ |= kNoFrame; }
  virtual void onAfterFrame() { noSteps_ |= kNoAfterFrame; }
  virtual void onDisabled() {}
  virtual void onDestroyed() {}

 public:
  // Raised by the physics layer; public so it can reach them.
  virtual void onContactEnter(const Contact&) {}
  virtual void onContactLeave(const Contact&) {}
  virtual void onTriggerEnter(Collider&) {}
  virtual void onTriggerLeave(Collider&) {}
  virtual void onFocus(bool) {}
  virtual void onPause(bool) {}

 private:
  friend class Engine;
  friend class Object;

  struct RoutineSlot;
  struct DelayedCall {
    std::string name;
    double due;
    double repeat;  // <= 0: once
    std::function<void()> call;
    bool cancelled = false;
  };

  void runRoutines();
  void runDelayedCalls();
  void resume(const std::shared_ptr<RoutineSlot>& slot);

  Object* object_ = nullptr;
  size_t order_ = 0;  // index in the engine's creation-ordered list
  bool enabled_ = true;
  bool created_ = false;
  bool live_ = false;  // enabled callback delivered and not yet disabled
  bool started_ = false;
  bool destroyPending_ = false;
  static constexpr uint8_t kNoPhysicsStep = 1, kNoFrame = 2, kNoAfterFrame = 4;
  uint8_t noSteps_ = 0;  // the steps this component's class leaves out
  std::vector<std::shared_ptr<RoutineSlot>> routines_;
  uint64_t nextRoutineId_ = 1;
  std::vector<DelayedCall> delayed_;
};

}  // namespace rr

#include "core/object.h"

template <class T>
T* rr::Component::getComponent() const {
  return object_->getComponent<T>();
}
