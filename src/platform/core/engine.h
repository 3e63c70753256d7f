#pragma once
// The engine: owns objects and scenes, runs the frame, keeps time, the random generator
// and the application state. One engine is current at a time; the game reaches it
// through `Engine::current()` and the static views (`Time`, `Random::shared`).
//
// A frame: systems' frame start (input) -> physics steps at the fixed rate (components'
// physics step, then each system's simulation step, which raises contacts) -> frame steps
// -> due routines and delayed calls -> systems' animation -> after-frame steps ->
// destruction of what was destroyed -> a pending scene load -> systems' frame end.
#include <cstdint>
#include <exception>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "core/application.h"
#include "core/component.h"
#include "core/log.h"
#include "core/object.h"
#include "core/random.h"
#include "core/scene.h"
#include "core/scene_manager.h"
#include "core/time.h"

namespace rr {

class Component;

// A subsystem with a place in the frame (input, physics, animation, audio, services).
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void frameStart(double /*realDelta*/) {}
  virtual void simulate(double /*step*/) {}
  virtual void animate(double /*delta*/) {}
  virtual void frameEnd() {}
  // An object is about to be freed (end of frame or scene unload).
  virtual void objectDestroyed(Object&) {}
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& current();
  static Engine* currentOrNull();

  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  Random& random() { return random_; }
  SceneManager& scenes() { return scenes_; }
  Application& application() { return application_; }

  // One frame of `seconds` of real time (scaled by the time scale for game time).
  void frame(double seconds);
  // Frames of `frameSeconds` until `seconds` of game time have passed (at time scale 0,
  // the same number of frames as at scale 1).
  void run(double seconds, double frameSeconds = 0.02);

  Object* createObject(std::string name, Object* parent = nullptr, Scene* scene = nullptr);
  void destroy(Object* object);
  void destroy(Component* component);
  // Every live component in creation order.
  std::vector<Component*> liveComponents() const;
  // Moves on whenever a component is added or freed, so a system may keep its own list of
  // one kind and look again only then.
  uint64_t componentListChanges() const { return componentListChanges_; }
  template <class T>
  T* findFirst() const {
    for (Component* c : components_)
      if (auto* t = dynamic_cast<T*>(c); t && !c->destroyPending()) return t;
    return nullptr;
  }

  void addSystem(EngineSystem* system);
  void removeSystem(EngineSystem* system);

  // Runs `f` as a callback of `c`: a failure thrown out of it is logged and swallowed.
  template <class F>
  void dispatch(Component& c, const char* what, F&& f);
  static void reportFailure(const Component& c, const char* what, std::exception_ptr e);

  // Loaders build objects with callbacks held back, then activate them in one go,
  // so that references between the new objects are set before anyone wakes.
  void beginBuild();
  void endBuild();
  // Frees what the current build made, without callbacks: a file that failed half way.
  void abortBuild();
  bool building() const { return buildDepth_ > 0; }

  // Called for every object whose active state flips, and for new components.
  void refresh(Object& object);
  void refresh(Component& component);

  // Component callbacks for the whole engine.
  void broadcastFocus(bool focused);
  void broadcastPause(bool paused);

 private:
  friend class Object;
  friend class Component;
  friend class SceneManager;

  void registerComponent(Component& c);
  void startPending();
  void physicsSteps();
  template <class M>
  void stepAll(M method, const char* what, uint8_t noStep);
  void runRoutinesAndCalls();
  void destroyPending();
  void destroyNow(Object& object);
  void disableTree(Object& object);
  void destroyCallbacks(Object& object);
  void freeObject(Object& object);
  void detach(Object& object);
  void freeComponent(Component& c);
  void unloadScene(Scene& scene);
  void compactComponents();

  Clock clock_;
  Random random_;
  Application application_{*this};
  SceneManager scenes_{*this};
  std::list<std::unique_ptr<Object>> objects_;
  std::vector<Component*> components_;  // creation order; null where one was freed
  std::vector<Component*> startQueue_;
  std::vector<Ref<Object>> destroyQueue_;
  std::vector<Ref<Component>> destroyComponentQueue_;
  std::vector<EngineSystem*> systems_;
  std::vector<Object*> built_;
  int buildDepth_ = 0;
  bool componentsDirty_ = false;
  uint64_t componentListChanges_ = 0;
  Engine* previous_ = nullptr;
};

template <class F>
void Engine::dispatch(Component& c, const char* what, F&& f) {
  try {
    f();
  } catch (...) {
    reportFailure(c, what, std::current_exception());
  }
}

}  // namespace rr
