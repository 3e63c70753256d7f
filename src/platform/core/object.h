#pragma once
// A scene object: name, tag, layer, its own active flag, a transform in a hierarchy,
// and the components that give it behaviour. Objects are owned by the engine and
// reached across frames through `Ref<Object>`.
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/handle.h"
#include "core/transform.h"

namespace rr {

class Component;
class Engine;
class Scene;

class Object final : public Handled {
 public:
  ~Object() override;

  // A new root object in the active scene (or under `parent`, in its scene).
  static Object* create(std::string name, Object* parent = nullptr);
  // Destroyed at the end of the frame, with its children and components.
  static void destroy(Object* object);
  static void destroy(Component* component);

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) {
    tag_ = std::move(tag);
    ++tagChanges_;
  }
  // Bumped by every setTag anywhere, for those who keep lists by tag.
  static uint64_t tagChanges() { return tagChanges_; }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void setLayer(int layer) { layer_ = layer; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void setActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Object* parent() const { return parent_; }
  Object* root();
  const std::vector<Object*>& children() const { return children_; }
  // keepWorld keeps the world pose, as moving an object in the editor would.
  void setParent(Object* parent, bool keepWorld = true);
  // A descendant by a path of names, "Arm/Hand"; nullptr when there is none.
  Object* find(std::string_view path) const;
  // Path of names from the scene root, "Player/Arm/Hand".
  std::string path() const;

  Scene* scene() const { return scene_; }
  Engine& engine() const { return *engine_; }
  bool destroyPending() const { return destroyPending_; }

  // Moves this object's root to the run-long scene so it survives scene changes.
  void markPersistent();

  // Components, in the order they were added.
  template <class T, class... Args>
  T* addComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    attach(std::move(c));
    return raw;
  }
  Component* addComponent(std::unique_ptr<Component> component);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  template <class T>
  T* getComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !isGone(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !isGone(c.get())) out.push_back(t);
    return out;
  }
  // This object first, then its descendants depth first.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (includeInactive || activeInHierarchy())
      if (T* t = getComponent<T>()) return t;
    for (Object* child : children_)
      if (T* t = child->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    collectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* getComponentInParent() const {
    for (const Object* o = this; o; o = o->parent_)
      if (T* t = o->getComponent<T>()) return t;
    return nullptr;
  }

 private:
  friend class Engine;
  friend class Scene;
  Object(Engine& engine, Scene& scene, std::string name);

  void attach(std::unique_ptr<Component> component);
  static bool isGone(const Component* c);
  template <class T>
  void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (includeInactive || activeInHierarchy())
      for (T* t : getComponents<T>()) out.push_back(t);
    for (Object* child : children_) child->collectInChildren<T>(out, includeInactive);
  }

  Engine* engine_;
  Scene* scene_;
  Object* parent_ = nullptr;
  std::vector<Object*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  std::string name_;
  std::string tag_ = "Untagged";
  static inline uint64_t tagChanges_ = 0;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool destroyPending_ = false;
  bool building_ = false;  // under construction by a loader: no callbacks yet
  Transform transform_{*this};
  std::list<std::unique_ptr<Object>>::iterator self_;
};

// Turns an object on or off when it is still there; a reference to one that is gone does nothing.
inline void setActive(const Ref<Object>& o, bool active) {
  if (Object* object = o.get()) object->setActive(active);
}

}  // namespace rr
