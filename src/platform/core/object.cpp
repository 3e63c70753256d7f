/*
 * Maintains the object tree and its lookups. Moving an object takes it out of its parent's child
 * list or its scene's root list, puts it in the new one and carries the scene pointer through its
 * whole subtree. Changes that can affect activity are reported to the engine through refresh, and
 * destruction is handed to the engine as well.
 */
#include "core/object.h"

#include <algorithm>

#include "core/component.h"
#include "core/engine.h"

namespace rr {

Object::Object(Engine& engine, Scene& scene, std::string name)
    : engine_(&engine), scene_(&scene), name_(std::move(name)) {}

Object::~Object() = default;

Object* Object::create(std::string name, Object* parent) { return Engine::current().createObject(std::move(name), parent); }

void Object::destroy(Object* object) {
  if (object) object->engine().destroy(object);
}

void Object::destroy(Component* component) {
  if (component) component->engine().destroy(component);
}

// One inactive ancestor is enough to make this false. The object's own flag is untouched, so it
// counts again once the ancestor is active.
bool Object::activeInHierarchy() const {
  for (const Object* o = this; o; o = o->parent_)
    if (!o->activeSelf_) return false;
  return true;
}

void Object::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  engine_->refresh(*this);
}

Object* Object::root() {
  Object* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

void Object::setParent(Object* parent, bool keepWorld) {
  if (parent == parent_) return;
  // The walk starts at the new parent itself, so parenting an object to itself is refused too.
  for (Object* p = parent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  // The world pose has to be read while the old parent is still linked.
  Vec3 pos = transform_.position();
  Quat rot = transform_.rotation();
  Vec3 scl = transform_.lossyScale();

  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  } else {
    auto& roots = scene_->roots_;
    roots.erase(std::remove(roots.begin(), roots.end(), this), roots.end());
  }
  parent_ = parent;
  transform_.writtenAt_ = ++Transform::writesEverywhere_;
  Transform::posesMoved();
  ++Transform::scaleWritesEverywhere_;
  // Without a parent the object becomes a root of the scene it is already in.
  Scene* newScene = parent ? parent->scene_ : scene_;
  if (parent)
    parent->children_.push_back(this);
  else
    newScene->roots_.push_back(this);
  if (newScene != scene_) {
    std::vector<Object*> stack{this};
    while (!stack.empty()) {
      Object* o = stack.back();
      stack.pop_back();
      o->scene_ = newScene;
      for (Object* c : o->children_) stack.push_back(c);
    }
  }

  if (keepWorld) {
    transform_.setPosition(pos);
    transform_.setRotation(rot);
    Vec3 ps = parent ? parent->transform_.lossyScale() : Vec3::one();
    // Local scale is world scale over parent scale: 6 under a parent of 2 gives 3. On an axis
    // where the parent's scale is about zero, the world value is kept.
    auto div = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : a; };
    transform_.setLocalScale({div(scl.x, ps.x), div(scl.y, ps.y), div(scl.z, ps.z)});
  }
  // The new ancestors may be active where the old ones weren't, or the reverse.
  engine_->refresh(*this);
}

// An empty path returns this object. Among children sharing a name only the first not awaiting
// destruction is followed, with no return to a later one if the rest of the path fails.
Object* Object::find(std::string_view path) const {
  const Object* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Object* next = nullptr;
    for (Object* c : cur->children_)
      if (c->name_ == part && !c->destroyPending_) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Object*>(cur);
}

std::string Object::path() const {
  std::string p = name_;
  for (const Object* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
  return p;
}

void Object::markPersistent() {
  // The whole tree moves, not just this object, because a child shares its parent's scene.
  Object* r = root();
  Scene& target = engine_->scenes().persistentScene();
  if (r->scene_ == &target) return;
  auto& roots = r->scene_->roots_;
  roots.erase(std::remove(roots.begin(), roots.end(), r), roots.end());
  target.roots_.push_back(r);
  std::vector<Object*> stack{r};
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    o->scene_ = &target;
    for (Object* c : o->children_) stack.push_back(c);
  }
}

Component* Object::addComponent(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  attach(std::move(component));
  return raw;
}

void Object::attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  // Owner and storage are set before the engine learns of the component. While building_ is set,
  // refresh is left out, so activation is held back.
  c.object_ = this;
  components_.push_back(std::move(component));
  engine_->registerComponent(c);
  if (!building_) engine_->refresh(c);
}

bool Object::isGone(const Component* c) { return c->destroyPending(); }

Object* Scene::find(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  for (Object* r : roots_) {
    if (r->name() != head || r->destroyPending()) continue;
    if (slash == std::string_view::npos) return r;
    // Unlike Object::find, a failed search goes on to the next root of the same name.
    if (Object* o = r->find(path.substr(slash + 1))) return o;
  }
  return nullptr;
}

}  // namespace rr
