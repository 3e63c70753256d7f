/*
 * Holds the project's scene list, tags, layer names and layer collision table, and reads them from
 * JSON. fromJson does the checking of the content, for the constructor with the built-in text and
 * for load with a file; loadFromAssets then makes the result current. One shared Project serves
 * current() and starts out with the built-in settings, so lookups work before a file has been
 * loaded.
 */
#include "scene/project.h"

#include <algorithm>
#include <set>

#include "net/json_reader.h"
#include "scene/asset_ref.h"
#include "scene/layers.h"

namespace rr {

using json = nlohmann::json;

namespace {

// Same content as assets/project.json (a test keeps the two in step).
constexpr const char* kBuiltIn = R"({
  "buildList": ["Splash", "Menu", "Tutorial", "Gameplay1", "Gameplay2", "Game", "Sandbox"],
  "layers": {"Default": 0, "TransparentFX": 1, "Ignore Raycast": 2, "Water": 4, "UI": 5,
             "Player": 8, "Ragdoll": 9, "RagdollHands": 10, "Ball": 11, "World": 12, "Scenery": 13,
             "PlayerSensor": 14},
  "tags": ["Untagged", "MainCamera", "Player", "CanBeGrabbed", "ENEMY", "DestructableObj", "EndTrigger",
           "PositionPoint"],
  "layerCollisions": [
    {"layers": ["Scenery", "Default"], "collide": false},
    {"layers": ["Scenery", "TransparentFX"], "collide": false},
    {"layers": ["Scenery", "Ignore Raycast"], "collide": false},
    {"layers": ["Scenery", "Water"], "collide": false},
    {"layers": ["Scenery", "UI"], "collide": false},
    {"layers": ["Scenery", "Player"], "collide": false},
    {"layers": ["Scenery", "Ragdoll"], "collide": false},
    {"layers": ["Scenery", "RagdollHands"], "collide": false},
    {"layers": ["Scenery", "Ball"], "collide": false},
    {"layers": ["Scenery", "World"], "collide": false},
    {"layers": ["Scenery", "Scenery"], "collide": false},
    {"layers": ["PlayerSensor", "Default"], "collide": false},
    {"layers": ["PlayerSensor", "TransparentFX"], "collide": false},
    {"layers": ["PlayerSensor", "Ignore Raycast"], "collide": false},
    {"layers": ["PlayerSensor", "Water"], "collide": false},
    {"layers": ["PlayerSensor", "UI"], "collide": false},
    {"layers": ["PlayerSensor", "Ragdoll"], "collide": false},
    {"layers": ["PlayerSensor", "Ball"], "collide": false},
    {"layers": ["PlayerSensor", "World"], "collide": false},
    {"layers": ["PlayerSensor", "Scenery"], "collide": false},
    {"layers": ["PlayerSensor", "PlayerSensor"], "collide": false}
  ]
})";

// Constructed on first use. setCurrent assigns into this same object, so references from current()
// stay valid and see the new settings.
Project& currentProject() {
  static Project p;
  return p;
}

// Returns false so callers can report and refuse in one statement; an empty `path` leaves the
// message without a prefix.
bool fail(std::string& error, const std::string& path, const std::string& what) {
  error = path.empty() ? what : path + ": " + what;
  return false;
}

// `key` must exist, as operator[] on a const json cannot add a missing member; fromJson tests that
// first. A problem is named by its index, such as tags[2]. On failure `out` may hold the names
// before the bad one, so it should be a local of the caller.
bool readNames(const json& doc, const char* key, std::vector<std::string>& out, std::string& error) {
  const json& list = doc[key];
  if (!list.is_array()) return fail(error, key, "expected an array of names");
  std::set<std::string> seen;
  for (size_t i = 0; i < list.size(); ++i) {
    std::string at = std::string(key) + "[" + std::to_string(i) + "]";
    if (!list[i].is_string() || list[i].get<std::string>().empty()) return fail(error, at, "expected a name");
    const std::string name = list[i].get<std::string>();
    if (!seen.insert(name).second) return fail(error, at, quotedText(name) + " is listed twice");
    out.push_back(name);
  }
  return true;
}

}  // namespace

// May run while currentProject's static is being initialised, so neither this nor fromJson may
// call current(), which would re-enter that initialisation. json::parse throws if the built-in
// text is malformed.
Project::Project() {
  collides_.fill(0xffffffffu);
  std::string error;
  fromJson(json::parse(kBuiltIn), *this, error);
}

const Project& Project::current() { return currentProject(); }

void Project::setCurrent(Project project) { currentProject() = std::move(project); }

bool Project::fromJson(const json& doc, Project& out, std::string& error) {
  if (!doc.is_object()) return fail(error, "", "expected an object with buildList, layers and tags");
  // Goes before the check for missing members, so a misspelt "tag" is reported by its own name
  // rather than as a missing "tags".
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "buildList" && it.key() != "layers" && it.key() != "tags" && it.key() != "layerCollisions")
      return fail(error, it.key(), "unknown member");
  for (const char* key : {"buildList", "layers", "tags"})
    if (!doc.contains(key)) return fail(error, "", std::string("missing \"") + key + "\"");

  // Filled into locals: `out` is left as it was when the document is refused.
  std::vector<std::string> buildList, tags;
  // std::less<> lets layer() look up a string_view without making a string.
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
    // Kept at 64 bits until the range is checked: 4294967296 narrowed to int first would typically
    // become 0 and pass.
    int64_t n = it.value().get<int64_t>();
    if (n < 0 || n >= Layers::kCount) return fail(error, at, "layer numbers go from 0 to 31");
    if (!numbers.insert(static_cast<int>(n)).second)
      return fail(error, at, "layer " + std::to_string(n) + " has two names");
    layerMap.emplace(it.key(), static_cast<int>(n));
  }
  if (auto d = layerMap.find("Default"); d == layerMap.end() || d->second != 0)
    return fail(error, "layers", "must name layer 0 \"Default\"");

  // Optional: [{"layers": ["Ragdoll", "RagdollHands"], "collide": false}, ...]
  std::array<uint32_t, 32> collides;
  // Starts with every pair colliding, not from the table in `out`, so a file without
  // layerCollisions does not inherit the built-in exceptions.
  collides.fill(0xffffffffu);
  if (doc.contains("layerCollisions")) {
    const json& list = doc["layerCollisions"];
    if (!list.is_array()) return fail(error, "layerCollisions", "expected an array of layer pairs");
    // Entries apply in order, so a later one for the same pair wins.
    for (size_t i = 0; i < list.size(); ++i) {
      std::string at = "layerCollisions[" + std::to_string(i) + "]";
      const json& e = list[i];
      if (!e.is_object() || !e.contains("layers") || !e.contains("collide"))
        return fail(error, at, "expected {\"layers\": [A, B], \"collide\": true or false}");
      for (auto m = e.begin(); m != e.end(); ++m)
        if (m.key() != "layers" && m.key() != "collide") return fail(error, at + "." + m.key(), "unknown member");
      const json& pair = e["layers"];
      if (!pair.is_array() || pair.size() != 2) return fail(error, at + ".layers", "expected two layer names");
      int n[2];
      for (int k = 0; k < 2; ++k) {
        std::string atk = at + ".layers[" + std::to_string(k) + "]";
        if (!pair[k].is_string()) return fail(error, atk, "expected a layer name");
        auto found = layerMap.find(pair[k].get<std::string>());
        if (found == layerMap.end()) return fail(error, atk, "no layer " + quotedText(pair[k].get<std::string>()));
        n[k] = found->second;
      }
      if (!e["collide"].is_boolean()) return fail(error, at + ".collide", "expected true or false");
      const bool on = e["collide"].get<bool>();
      // Both rows are changed to keep the table symmetric, since layersCollide reads only one. For
      // Player 8 and Ball 11 with collide false, row 8 loses bit 11 (0x800) and row 11 loses bit 8
      // (0x100). A layer paired with itself sets the same bit twice to the same value.
      for (auto [a, b] : {std::pair{n[0], n[1]}, std::pair{n[1], n[0]}}) {
        if (on)
          collides[a] |= 1u << b;
        else
          collides[a] &= ~(1u << b);
      }
    }
  }
  out.buildList_ = std::move(buildList);
  out.layers_ = std::move(layerMap);
  out.tags_ = std::move(tags);
  out.collides_ = collides;
  return true;
}

bool Project::load(const std::string& file, Project& out, std::string& error) {
  std::string text;
  if (!Assets::readFile(file, text)) return fail(error, "", file + ": cannot be read");
  json doc;
  JsonReadProblem problem;
  if (!readJson(text, doc, problem))
    return fail(error, "", file + ": " + problem.report());
  if (!fromJson(doc, out, error)) {
    error = file + ": " + error;
    return false;
  }
  return true;
}

bool Project::loadFromAssets(std::string& error) {
  std::string file;
  if (!Assets::resolve("project.json", file, error)) return false;
  // Loaded into a separate Project, so a refused file leaves the current one in force.
  Project p;
  if (!load(file, p, error)) return false;
  setCurrent(std::move(p));
  return true;
}

bool Project::hasTag(std::string_view tag) const {
  return std::find(tags_.begin(), tags_.end(), tag) != tags_.end();
}

bool Project::layersCollide(int a, int b) const {
  // Out-of-range numbers, such as the -1 that layer() gives for an unknown name, count as
  // colliding; shifting by them would be undefined.
  if (a < 0 || b < 0 || a >= Layers::kCount || b >= Layers::kCount) return true;
  // Bit b of row a. In the built-in table Scenery 13 against Default 0 gives 0, while Player 8
  // against PlayerSensor 14 is not listed and gives 1.
  return (collides_[a] >> b) & 1u;
}

// Writes both rows for the same symmetry fromJson keeps; out-of-range layers are ignored.
void Project::setLayersCollide(int a, int b, bool collide) {
  if (a < 0 || b < 0 || a >= Layers::kCount || b >= Layers::kCount) return;
  if (collide) {
    collides_[a] |= 1u << b;
    collides_[b] |= 1u << a;
  } else {
    collides_[a] &= ~(1u << b);
    collides_[b] &= ~(1u << a);
  }
}

int Project::layer(std::string_view name) const {
  auto it = layers_.find(name);
  return it == layers_.end() ? -1 : it->second;
}

// Searches by value, as the map is keyed by name; fromJson refuses two names for one number, so
// the first match is the only one. Number 3 in the built-in table has no name and gives "".
std::string Project::layerName(int layer) const {
  for (const auto& [name, n] : layers_)
    if (n == layer) return name;
  return {};
}

}  // namespace rr
