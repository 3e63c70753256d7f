#pragma once
// Project-wide scene vocabulary from assets/project.json: the build list (index to scene
// name), the named physics layers, which layers collide, and the tags. A built-in copy of the shipped file
// stands in until one is loaded, so tests need no files.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace rr {

class Project {
 public:
  Project();  // the built-in default

  // The project scene files are checked against.
  static const Project& current();
  static void setCurrent(Project project);
  // Reads a project file; on failure `error` names the file and the JSON path.
  static bool load(const std::string& file, Project& out, std::string& error);
  static bool fromJson(const nlohmann::json& doc, Project& out, std::string& error);
  // Loads "project.json" of the assets folder and makes it current.
  static bool loadFromAssets(std::string& error);

  const std::vector<std::string>& buildList() const { return buildList_; }
  const std::vector<std::string>& tags() const { return tags_; }
  bool hasTag(std::string_view tag) const;
  int layer(std::string_view name) const;     // -1 when there is no such layer
  std::string layerName(int layer) const;     // "" when the layer has no name
  const std::map<std::string, int, std::less<>>& layers() const { return layers_; }
  // Every pair collides unless "layerCollisions" lists it with "collide": false.
  bool layersCollide(int a, int b) const;
  void setLayersCollide(int a, int b, bool collide);

 private:
  std::vector<std::string> buildList_;
  std::map<std::string, int, std::less<>> layers_;
  std::vector<std::string> tags_;
  std::array<uint32_t, 32> collides_;  // bit b of collides_[a]: layers a and b collide
};

}  // namespace rr
