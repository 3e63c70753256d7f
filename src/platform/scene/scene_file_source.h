#pragma once
// Builds scenes from "scenes/NAME.json" under the assets folder. A file that does not load
// is refused whole with one message ("scenes/NAME.json: PATH: MESSAGE"); the scene
// manager then frees what was built without waking any of it.
#include <map>
#include <string>
#include <string_view>

#include "core/scene_manager.h"

namespace rr {

class Engine;
class Scene;

class SceneFileSource : public SceneSource {
 public:
  void build(Engine& engine, Scene& scene) override;

  // Serves `text` for the scene `name` instead of its file (tests, tools); messages name
  // the scene `displayName`.
  void addText(const std::string& name, std::string text, std::string displayName = {});

  // Builds a scene from JSON text into `scene`; the engine must be building. Throws
  // std::runtime_error with the message.
  static void buildText(Engine& engine, Scene& scene, std::string_view text, const std::string& displayName);
  // The asset path of a scene's file.
  static std::string assetPath(const std::string& sceneName) { return "scenes/" + sceneName + ".json"; }

 private:
  struct Text {
    std::string text, displayName;
  };
  std::map<std::string, Text> texts_;
};

}  // namespace rr
