#pragma once
// A loaded scene: a named tree of objects. The engine keeps one active scene plus the
// run-long scene that holds objects marked to survive scene changes.
#include <string>
#include <vector>

namespace rr {

class Object;

class Scene {
 public:
  Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }  // -1 for scenes outside the build list
  const std::vector<Object*>& roots() const { return roots_; }
  // A root object by name, or a descendant by path "Root/Child".
  Object* find(std::string_view path) const;

 private:
  friend class Object;
  friend class Engine;
  std::string name_;
  int buildIndex_;
  std::vector<Object*> roots_;
};

}  // namespace rr
