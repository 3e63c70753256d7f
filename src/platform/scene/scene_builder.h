#pragma once
// Builds objects from scene and prefab documents through the type tables. The engine must
// be building (Engine::beginBuild): nothing wakes until the caller ends the build, and on
// a failure the caller aborts it, which frees every object made so far without callbacks.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "scene/reflection.h"

namespace rr {

class Engine;
class Scene;
class Prefab;

// Parses a scene or prefab file's text; false with "NAME: malformed JSON at byte N: ..." or,
// for a document too deep, a member given twice or a number out of range,
// "NAME: PATH: ..." on failure.
bool parseDocument(std::string_view text, const std::string& displayName, json& out, std::string& error);
// "NAME: PATH: MESSAGE", the one line a refused file gets.
std::string dataErrorText(const std::string& displayName, const DataError& e);

class SceneBuilder {
 public:
  // Roots go under `parent`, or become roots of `scene` (nullptr: the active scene).
  SceneBuilder(Engine& engine, Scene* scene, Object* parent = nullptr);
  ~SceneBuilder();
  SceneBuilder(const SceneBuilder&) = delete;
  SceneBuilder& operator=(const SceneBuilder&) = delete;

  // Builds every object of a scene document. Throws DataError with a path inside `doc`.
  void buildScene(const json& doc);
  // Builds the one root object of a prefab. Throws DataError with a path inside it.
  Object* buildPrefab(const Prefab& prefab);

  // Root objects made so far, also after a failure.
  const std::vector<Object*>& roots() const { return roots_; }
  // Roots a scene file marked "persistent".
  const std::vector<Object*>& persistent() const { return persistent_; }

 private:
  struct IdScope;
  Object* buildObject(IdScope& s, const json& o, Object* parent, bool sceneRoot, const std::string& defaultName);
  Object* buildInstance(IdScope& s, const json& o, Object* parent, std::unique_ptr<IdScope>& inner);
  Object* buildPrefabRoot(IdScope& s, const Prefab& prefab, Object* parent);
  void buildComponent(IdScope& s, const json& c, Object& object);
  void writeFields(IdScope& s, const TypeInfo& type, Component& component, const json& fields);
  void applyObjectMembers(IdScope& s, const json& o, Object& object, bool overriding);
  void applyOverrides(IdScope& s, IdScope& inner, const std::string& prefabName, const json& overrides);
  void declare(IdScope& s, const json& id, Handled* target);
  std::shared_ptr<const Prefab> prefab(IdScope& s, const std::string& path);

  Engine& engine_;
  Scene* scene_;
  Object* parent_;
  std::vector<Object*> roots_;
  std::vector<Object*> persistent_;
  std::vector<std::string> prefabStack_;  // prefabs being built, to refuse one that contains itself
  std::map<std::string, std::shared_ptr<const Prefab>> prefabs_;
};

}  // namespace rr
