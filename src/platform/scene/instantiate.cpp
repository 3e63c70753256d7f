/*
 * Builds copies of prefabs and of live object trees inside an engine build. Prefabs go through
 * SceneBuilder. A live tree is copied in two passes: copyTree makes the objects and components and
 * records which copy belongs to which original, then the registered fields are carried over with
 * references redirected through that record. Both routes end their build on success and leave the
 * undoing of a failure to discard.
 */
#include "scene/instantiate.h"

#include <map>

#include "core/engine.h"
#include "scene/prefab.h"
#include "scene/ref_handles.h"
#include "scene/reflection.h"
#include "scene/scene_builder.h"

namespace rr {

namespace {

// Undoes a failed copy. Outside another build the engine frees the objects without
// callbacks; inside one they stay switched off and go at the end of the frame, so the
// surrounding build is left whole.
void discard(Engine& engine, bool nested, const std::vector<Object*>& roots) {
  if (!nested) {
    engine.abortBuild();
    return;
  }
  for (Object* r : roots) {
    r->setActive(false);
    Object::destroy(r);
  }
  engine.endBuild();
}

// `position` and `rotation` come together or not at all: only `position` is tested before both are
// read.
Object* buildPrefab(const Prefab& prefab, Object* parent, const Vec3* position, const Quat* rotation) {
  Engine& engine = parent ? parent->engine() : Engine::current();
  // Asked before beginBuild, since afterwards a build is under way in either case.
  const bool nested = engine.building();
  engine.beginBuild();
  SceneBuilder builder(engine, nullptr, parent);
  std::string error;
  Object* root = nullptr;
  try {
    root = builder.buildPrefab(prefab);
  } catch (const DataError& e) {
    error = dataErrorText(prefab.name(), e);
  } catch (const std::exception& e) {
    error = prefab.name() + ": " + e.what();
  }
  if (!root) {
    // `root` is null here although some objects may already have been made, so the builder's own
    // list of roots is passed on.
    discard(engine, nested, builder.roots());
    Log::error("Prefab couldn't be instantiated: " + error);
    return nullptr;
  }
  root->setName(root->name() + "(Clone)");
  // Placed before endBuild, so the copy already has its world pose when it wakes.
  if (position) root->transform().setPositionAndRotation(*position, *rotation);
  engine.endBuild();
  return root;
}

// Copies parents before children, so each copy has its parent to attach to. Field values are left
// alone here: the caller writes them once `copies` is complete, as a field may refer to an object
// further down the tree.
Object* copyTree(Engine& engine, const Object& from, Object* parent, std::map<const Handled*, Handled*>& copies,
                 std::vector<std::pair<Component*, Component*>>& components) {
  Object* to = engine.createObject(from.name(), parent, parent ? nullptr : from.scene());
  copies[&from] = to;
  to->setTag(from.tag());
  to->setLayer(from.layer());
  to->setActive(from.activeSelf());
  to->transform().setLocalPosition(from.transform().localPosition());
  to->transform().setLocalRotation(from.transform().localRotation());
  to->transform().setLocalScale(from.transform().localScale());
  for (const auto& c : from.components()) {
    if (c->destroyPending()) continue;
    const TypeInfo* type = c->typeInfo();
    if (!type || !type->create) {
      Log::warning("Object '" + from.path() + "': " + c->typeName() + " is not copied (its type is not registered)");
      continue;
    }
    Component* copy = to->addComponent(type->create());
    copy->setEnabled(c->enabled());
    copies[c.get()] = copy;
    components.emplace_back(c.get(), copy);
  }
  for (Object* child : from.children())
    if (!child->destroyPending()) copyTree(engine, *child, to, copies, components);
  return to;
}

}  // namespace

Object* instantiate(const Prefab& prefab, Object* parent) { return buildPrefab(prefab, parent, nullptr, nullptr); }

Object* instantiate(const Prefab& prefab, Object* parent, Vec3 position, Quat rotation) {
  return buildPrefab(prefab, parent, &position, &rotation);
}

Object* instantiate(const Object& original, Object* parent) {
  Engine& engine = original.engine();
  const bool nested = engine.building();
  engine.beginBuild();
  std::map<const Handled*, Handled*> copies;
  std::vector<std::pair<Component*, Component*>> components;
  Object* root = copyTree(engine, original, parent, copies, components);
  root->setName(original.name() + "(Clone)");
  // copyTree gave the root its local pose, which without a parent would count as a world pose. An
  // original at local (1, 0, 0) under an unrotated, unscaled parent at (5, 0, 0) gets its copy at
  // (6, 0, 0).
  if (!parent) root->transform().setPositionAndRotation(original.transform().position(), original.transform().rotation());

  // Fields go through their JSON form; references travel as handles and are mapped to
  // the copies where their target was copied.
  ReadContext ctx([&copies](const std::string& id, bool, std::string& error) -> Handled* {
    Handled* target = lookupHandleRefId(id);
    if (!target) {
      error = "a reference's target is gone";
      return nullptr;
    }
    auto it = copies.find(target);
    return it == copies.end() ? target : it->second;
  });
  try {
    // Stays in scope for both the read and the write, which have to agree on the handle form of
    // references.
    RefHandleMode handles;
    for (auto& [from, to] : components) {
      const TypeInfo* type = from->typeInfo();
      for (const FieldInfo* f : type->allFields()) {
        if (f->isStatic) continue;
        // The name is on the context's path while the field is written, so an error can say which
        // field failed.
        ctx.push(f->name);
        json value = f->read(type->owner(*f, *from));
        f->write(type->owner(*f, *to), value, ctx);
        ctx.pop();
      }
    }
  } catch (const DataError& e) {
    discard(engine, nested, {root});
    Log::error("Object '" + original.path() + "' couldn't be copied: " + e.path() + ": " + e.what());
    return nullptr;
  } catch (const std::exception& e) {
    discard(engine, nested, {root});
    Log::error("Object '" + original.path() + "' couldn't be copied: " + e.what());
    return nullptr;
  }
  engine.endBuild();
  return root;
}

}  // namespace rr
