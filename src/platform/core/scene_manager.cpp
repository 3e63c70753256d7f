/*
 * Queues scene changes during a frame and carries them out in endOfFrame, so the active scene is
 * not replaced under running code that asked for a load. Synchronous and asynchronous requests
 * share one pending list, told apart by whether they hold an operation. Both end in activate, as
 * does loadImmediately, which skips the queue. The persistent scene is created on first use and
 * takes no part in these switches.
 */
#include "core/scene_manager.h"

#include <algorithm>
#include <stdexcept>

#include "core/engine.h"

namespace rr {

int SceneManager::buildIndexOf(const std::string& name) const {
  auto it = std::find(buildList_.begin(), buildList_.end(), name);
  return it == buildList_.end() ? -1 : static_cast<int>(it - buildList_.begin());
}

std::string SceneManager::nameOf(int buildIndex) const {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) return {};
  return buildList_[static_cast<size_t>(buildIndex)];
}

bool SceneManager::resolve(const std::string& name, std::string& error) const {
  if (!source_) {
    error = "Scene '" + name + "' couldn't be loaded: no scene source is installed";
    return false;
  }
  // Without a build list (tests) any scene the source knows may load.
  if (!buildList_.empty() && buildIndexOf(name) < 0) {
    error = "Scene '" + name + "' couldn't be loaded because it has not been added to the build list";
    return false;
  }
  return true;
}

void SceneManager::loadScene(const std::string& name) {
  // The last synchronous request of a frame is the one that is applied.
  pending_.erase(std::remove_if(pending_.begin(), pending_.end(), [](const Pending& p) { return !p.op; }),
                 pending_.end());
  // The name is not checked until activate runs, so a bad one is logged at the end of the frame
  // and the current scene stays.
  pending_.push_back(Pending{name, nullptr, 0});
}

void SceneManager::loadScene(int buildIndex) {
  std::string name = nameOf(buildIndex);
  if (name.empty()) {
    Log::error("Scene with build index " + std::to_string(buildIndex) +
               " couldn't be loaded because it is not in the build list");
    return;
  }
  loadScene(name);
}

std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(const std::string& name) {
  auto op = std::make_shared<AsyncOperation>();
  std::string error;
  if (!resolve(name, error)) {
    Log::error(error);
    // The argument of finish marks failure. The caller gets an operation that has already ended
    // rather than null, so a routine awaiting it is not left hanging.
    op->finish(true);
    return op;
  }
  pending_.push_back(Pending{name, op, 0});
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(int buildIndex) {
  std::string name = nameOf(buildIndex);
  if (name.empty()) {
    Log::error("Scene with build index " + std::to_string(buildIndex) +
               " couldn't be loaded because it is not in the build list");
    auto op = std::make_shared<AsyncOperation>();
    op->finish(true);
    return op;
  }
  return loadSceneAsync(name);
}

std::string SceneManager::activeSceneName() const { return active_ ? active_->name() : std::string(); }

int SceneManager::activeSceneIndex() const { return active_ ? active_->buildIndex() : -1; }

Scene& SceneManager::persistentScene() {
  if (!persistent_) persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", -1);
  return *persistent_;
}

bool SceneManager::loadImmediately(const std::string& name) { return activate(name); }

void SceneManager::endOfFrame() {
  if (pending_.empty()) return;
  std::vector<Pending> work;
  work.swap(pending_);  // loads asked for while activating wait for the next frame
  std::vector<Pending> keep;
  for (Pending& p : work) {
    if (!p.op) {
      activate(p.name);
      continue;
    }
    p.frames++;
    // With asyncFrames_ at 3, progress runs 0.3, 0.6, 0.9 and is then capped there for as long as
    // allowSceneActivation is false.
    float progress = std::min(0.9f, 0.9f * static_cast<float>(p.frames) / static_cast<float>(asyncFrames_));
    p.op->setProgress(progress);
    if (p.frames >= asyncFrames_ && p.op->allowSceneActivation) {
      bool ok = activate(p.name);
      p.op->finish(!ok);
    } else {
      keep.push_back(std::move(p));
    }
  }
  // Requests made during activation go behind the older ones still loading, which keeps the list
  // in order of request.
  for (Pending& p : pending_) keep.push_back(std::move(p));
  pending_ = std::move(keep);
}

bool SceneManager::activate(const std::string& name) {
  std::string error;
  if (!resolve(name, error)) {
    Log::error(error);
    return false;
  }
  auto scene = std::make_unique<Scene>(name, buildIndexOf(name));
  // The new scene is built before the old one goes, so a broken file leaves play as it was.
  engine_.beginBuild();
  try {
    source_->build(engine_, *scene);
  } catch (const std::exception& e) {
    engine_.abortBuild();
    Log::error(e.what());
    return false;
  }
  // The old scene is unloaded while its Scene still exists, as the assignment below destroys it.
  // The active pointer and count are updated before endBuild, so code run from there on sees the
  // new scene.
  if (activeOwned_) engine_.unloadScene(*activeOwned_);
  activeOwned_ = std::move(scene);
  active_ = activeOwned_.get();
  ++activations_;
  engine_.endBuild();
  // Iterates over a copy, so a listener may add or remove listeners without invalidating the loop;
  // such changes take effect at the next activation.
  auto listeners = onSceneActivated;
  for (auto& l : listeners)
    if (l) l(*active_);
  return true;
}

}  // namespace rr
