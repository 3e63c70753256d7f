/*
 * Reads prefab files into JSON documents and checks their outer shape. The asset loader and
 * Prefab::load share fromFile, which hands the text to fromText; the loader reports a failure by
 * throwing, the others through `error`. Only the loader's route ends up in the asset cache.
 */
#include "scene/prefab.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "scene/asset_ref.h"
#include "scene/scene_builder.h"

namespace rr {

namespace {


std::shared_ptr<Prefab> fromFile(const std::string& file, const std::string& name, std::string& error) {
  std::string text;
  if (!Assets::readFile(file, text)) {
    error = name + ": cannot be read";
    return nullptr;
  }
  return Prefab::fromText(text, name, error);
}

// Runs during static initialisation, so AssetRef<Prefab> has its loader without a setup call; the
// bool only gives the lambda a place to run.
[[maybe_unused]] const bool registeredPrefabs = [] {
  Assets::registerLoader(typeid(Prefab), [](const std::string& file) -> std::shared_ptr<void> {
    std::string error;
    auto p = fromFile(file, Assets::pathOf(file), error);
    if (!p) throw std::runtime_error(error);
    return p;
  });
  return true;
}();

}  // namespace

std::shared_ptr<Prefab> Prefab::fromText(std::string_view text, const std::string& name, std::string& error) {
  auto p = std::make_shared<Prefab>();
  p->name_ = name;
  if (!parseDocument(text, name, p->doc_, error)) return nullptr;
  // The outer shape only; what is inside is checked by the builder.
  const json& d = p->doc_;
  std::string where, what;
  if (!d.is_object()) {
    what = "expected an object with \"objects\", got " + jsonTypeName(d);
  } else {
    for (auto it = d.begin(); it != d.end() && what.empty(); ++it)
      if (it.key() != "objects") {
        where = it.key();
        what = "unknown member";
      }
    // Each check runs only while `what` is empty, so the first problem is the one reported and
    // "objects" is read only once it is known to exist.
    if (what.empty() && !d.contains("objects")) what = "missing \"objects\"";
    if (what.empty() && (!d["objects"].is_array() || d["objects"].size() != 1)) {
      where = "objects";
      what = "a prefab has exactly one root object";
    }
  }
  if (!what.empty()) {
    error = dataErrorText(name, DataError(where, what));
    return nullptr;
  }
  return p;
}

std::shared_ptr<Prefab> Prefab::load(const std::string& assetPath, std::string& error) {
  std::string file;
  if (!Assets::resolve(assetPath, file, error)) return nullptr;
  return fromFile(file, assetPath, error);
}

}  // namespace rr
