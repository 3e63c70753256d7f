/*
 * Finds a scene's JSON text, registered in memory or read from its asset file, and builds the
 * scene's objects from it. build chooses the text; buildText parses it, runs a SceneBuilder and
 * turns a failure into one runtime_error that names the document.
 */
#include "scene/scene_file_source.h"

#include <stdexcept>

#include "core/engine.h"
#include "scene/asset_ref.h"
#include "scene/scene_builder.h"

namespace rr {

void SceneFileSource::addText(const std::string& name, std::string text, std::string displayName) {
  if (displayName.empty()) displayName = assetPath(name);
  // Assignment replaces a text registered earlier under the same name.
  texts_[name] = Text{std::move(text), std::move(displayName)};
}

void SceneFileSource::build(Engine& engine, Scene& scene) {
  // A registered text wins even when the scene's file exists.
  if (auto it = texts_.find(scene.name()); it != texts_.end()) {
    buildText(engine, scene, it->second.text, it->second.displayName);
    return;
  }
  const std::string path = assetPath(scene.name());
  std::string file, error;
  if (!Assets::resolve(path, file, error)) throw std::runtime_error("Scene '" + scene.name() + "': " + error);
  std::string text;
  if (!Assets::readFile(file, text)) throw std::runtime_error(path + ": cannot be read");
  buildText(engine, scene, text, path);
}

void SceneFileSource::buildText(Engine& engine, Scene& scene, std::string_view text, const std::string& displayName) {
  json doc;
  std::string error;
  if (!parseDocument(text, displayName, doc, error)) throw std::runtime_error(error);
  SceneBuilder builder(engine, &scene);
  try {
    builder.buildScene(doc);
  } catch (const DataError& e) {
    throw std::runtime_error(dataErrorText(displayName, e));
  } catch (const std::exception& e) {
    // A component's constructor or a field's setter failed: still one line naming the file.
    throw std::runtime_error(displayName + ": " + e.what());
  }
  // Reached only after the whole document is built, so a refused scene marks nothing persistent.
  for (Object* o : builder.persistent()) o->markPersistent();
}

}  // namespace rr
