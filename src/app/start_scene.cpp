/*
 * Checks the name against the build list, then loads one or two scenes back to back, stopping at
 * the first failure with its reason in `error`.
 */
#include "app/start_scene.h"

#include "core/engine.h"

namespace rr {

bool enterThroughStartScene(Engine& engine, const std::string& scene, std::string& error) {
  SceneManager& scenes = engine.scenes();
  if (scenes.buildList().empty()) {
    error = "the build list is empty: there is no start scene";
    return false;
  }
  // Tested before anything loads, so a mistyped name leaves the current scene as it was.
  if (scenes.buildIndexOf(scene) < 0) {
    error = "\"" + scene + "\" is not in the build list";
    return false;
  }
  const std::string start = scenes.buildList().front();
  if (scene != start) {
    if (!scenes.loadImmediately(start)) {
      error = "the start scene \"" + start + "\" did not load";
      return false;
    }
    Log::info("Opening \"" + scene + "\" with the run-long components of \"" + start + "\"");
  }
  if (!scenes.loadImmediately(scene)) {
    error = "the scene \"" + scene + "\" did not load";
    return false;
  }
  return true;
}

}  // namespace rr
