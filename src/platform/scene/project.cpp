#include "scene/project.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "scene/asset_ref.h"
#include "scene/layers.h"

namespace rr {

using json = nlohmann::json;

namespace {

// Same content as assets/project.json (a test keeps the two in step).
constexpr const char* kBuiltIn = R"({
  "buildList": ["Splash", "Menu", "Tutorial", "Gameplay1", "Gameplay2", "Game", "Sandbox"],
  "layers": {"Default": 0, "TransparentFX": 1, "Ignore Raycast": 2, "Water": 4, "UI": 5,
             "Player": 8, "Ragdoll": 9, "RagdollHands": 10, "Ball": 11, "World": 12},
  "tags": ["Untagged", "MainCamera", "Player", "CanBeGrabbed", "ENEMY", "DestructableObj", "EndTrigger",
           "PositionPoint"]
})";

Project& currentProject() {
  static Project p;
  return p;
}

bool fail(std::string& error, const std::string& path, const std::string& what) {
  error = path.empty() ? what : path + ": " + what;
  return false;
}

bool readNames(const json& doc, const char* key, std::vector<std::string>& out, std::string& error) {
  const json& list = doc[key];
  if (!list.is_array()) return fail(error, key, "expected an array of names");
  std::set<std::string> seen;
  for (size_t i = 0; i < list.size(); ++i) {
    std::string at = std::string(key) + "[" + std::to_string(i) + "]";
    if (!list[i].is_string() || list[i].get<std::string>().empty()) return fail(error, at, "expected a name");
    const std::string name = list[i].get<std::string>();
    if (!seen.insert(name).second) return fail(error, at, "\"" + name + "\" is listed twice");
    out.push_back(name);
  }
  return true;
}

}  // namespace

Project::Project() {
  std::string error;
  fromJson(json::parse(kBuiltIn), *this, error);
}

const Project& Project::current() { return currentProject(); }

void Project::setCurrent(Project project) { currentProject() = std::move(project); }

bool Project::fromJson(const json& doc, Project& out, std::string& error) {
  if (!doc.is_object()) return fail(error, "", "expected an object with buildList, layers and tags");
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "buildList" && it.key() != "layers" && it.key() != "tags")
      return fail(error, it.key(), "unknown member");
  for (const char* key : {"buildList", "layers", "tags"})
    if (!doc.contains(key)) return fail(error, "", std::string("missing \"") + key + "\"");

  // Filled into locals: `out` is left as it was when the document is refused.
  std::vector<std::string> buildList, tags;
  std::map<std::string, int, std::less<>> layerMap;
  if (!readNames(doc, "buildList", buildList, error) || !readNames(doc, "tags", tags, error)) return false;
  if (std::find(tags.begin(), tags.end(), "Untagged") == tags.end()) return fail(error, "tags", "must contain \"Untagged\", the tag of new objects");

  const json& layers = doc["layers"];
  if (!layers.is_object()) return fail(error, "layers", "expected an object of layer name to number");
  std::set<int> numbers;
  for (auto it = layers.begin(); it != layers.end(); ++it) {
    std::string at = "layers." + it.key();
    if (it.key().empty()) return fail(error, "layers", "a layer name cannot be empty");
    if (!it.value().is_number_integer()) return fail(error, at, "expected a layer number");
    int64_t n = it.value().get<int64_t>();
    if (n < 0 || n >= Layers::kCount) return fail(error, at, "layer numbers go from 0 to 31");
    if (!numbers.insert(static_cast<int>(n)).second)
      return fail(error, at, "layer " + std::to_string(n) + " has two names");
    layerMap.emplace(it.key(), static_cast<int>(n));
  }
  if (auto d = layerMap.find("Default"); d == layerMap.end() || d->second != 0)
    return fail(error, "layers", "must name layer 0 \"Default\"");
  out.buildList_ = std::move(buildList);
  out.layers_ = std::move(layerMap);
  out.tags_ = std::move(tags);
  return true;
}

bool Project::load(const std::string& file, Project& out, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return fail(error, "", file + ": cannot be read");
  std::stringstream text;
  text << in.rdbuf();
  json doc;
  try {
    doc = json::parse(text.str());
  } catch (const json::parse_error& e) {
    return fail(error, "", file + ": malformed JSON at byte " + std::to_string(e.byte));
  }
  if (!fromJson(doc, out, error)) {
    error = file + ": " + error;
    return false;
  }
  return true;
}

bool Project::loadFromAssets(std::string& error) {
  std::string file;
  if (!Assets::resolve("project.json", file, error)) return false;
  Project p;
  if (!load(file, p, error)) return false;
  setCurrent(std::move(p));
  return true;
}

bool Project::hasTag(std::string_view tag) const {
  return std::find(tags_.begin(), tags_.end(), tag) != tags_.end();
}

int Project::layer(std::string_view name) const {
  auto it = layers_.find(name);
  return it == layers_.end() ? -1 : it->second;
}

std::string Project::layerName(int layer) const {
  for (const auto& [name, n] : layers_)
    if (n == layer) return name;
  return {};
}

}  // namespace rr
