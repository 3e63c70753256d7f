#pragma once
// Scene loading by name or build index. A synchronous load is applied at the end of the
// frame; an asynchronous one reports progress up to 0.9 while it loads, then waits for
// its activation gate, and is activated at the end of a frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "core/async_operation.h"

namespace rr {

class Engine;
class Scene;

// Builds a scene's objects; the scene data layer implements it from scene files.
class SceneSource {
 public:
  virtual ~SceneSource() = default;
  // Fills `scene` with its objects (under construction: no callbacks yet). Throws
  // std::runtime_error with a message when the scene cannot be built.
  virtual void build(Engine& engine, Scene& scene) = 0;
};

class SceneManager {
 public:
  explicit SceneManager(Engine& engine) : engine_(engine) {}

  void setBuildList(std::vector<std::string> names) { buildList_ = std::move(names); }
  const std::vector<std::string>& buildList() const { return buildList_; }
  int buildIndexOf(const std::string& name) const;  // -1 when not in the list
  void setSource(SceneSource* source) { source_ = source; }

  void loadScene(const std::string& name);
  void loadScene(int buildIndex);
  std::shared_ptr<AsyncOperation> loadSceneAsync(const std::string& name);
  std::shared_ptr<AsyncOperation> loadSceneAsync(int buildIndex);

  Scene* activeScene() const { return active_; }
  // Goes up with every scene activated: whoever keeps something per scene knows it changed.
  uint64_t activations() const { return activations_; }
  std::string activeSceneName() const;
  int activeSceneIndex() const;
  Scene& persistentScene();

  // Frames an asynchronous load takes to reach 0.9 (at least 1).
  void setAsyncLoadFrames(int frames) { asyncFrames_ = frames < 1 ? 1 : frames; }

  // Called after a scene has been loaded and activated.
  std::vector<std::function<void(Scene&)>> onSceneActivated;

  // Loads now, without waiting for the end of a frame: the first scene of a run.
  bool loadImmediately(const std::string& name);

 private:
  friend class Engine;
  struct Pending {
    std::string name;
    std::shared_ptr<AsyncOperation> op;  // null for synchronous loads
    int frames = 0;
  };
  // End of frame: advance asynchronous loads and apply what is due.
  void endOfFrame();
  bool resolve(const std::string& name, std::string& error) const;
  std::string nameOf(int buildIndex) const;
  bool activate(const std::string& name);

  Engine& engine_;
  SceneSource* source_ = nullptr;
  std::vector<std::string> buildList_;
  std::vector<Pending> pending_;
  std::unique_ptr<Scene> activeOwned_;
  Scene* active_ = nullptr;
  std::unique_ptr<Scene> persistent_;
  int asyncFrames_ = 3;
  uint64_t activations_ = 0;
};

}  // namespace rr
