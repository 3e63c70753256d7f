/*
 * Turns parsed scene and prefab documents into live objects by walking the JSON recursively. Each
 * scene or prefab instance gets its own IdScope, which holds its ids and the ReadContext that
 * tracks the path for messages. buildObject makes an object, or gets one from buildInstance, then
 * applies members, overrides, components and children in that order. References wait until
 * resolveDeferred runs at the end of a document, so a file may name objects that come later.
 * ctx.fail must throw: the code after it relies on the check having passed.
 */
#include "scene/scene_builder.h"

#include <algorithm>
#include <filesystem>

#include "core/engine.h"
#include "net/json_reader.h"
#include "scene/layers.h"
#include "scene/prefab.h"
#include "scene/project.h"

namespace rr {

namespace {

// Compared with the size of prefabStack_: with 32 prefabs open, the next one is refused, which
// bounds the recursion.
constexpr size_t kMaxPrefabNesting = 32;

constexpr std::string_view kObjectMembers[] = {"id",         "name",     "tag",      "layer",  "active",
                                               "position",   "rotation", "scale",    "persistent",
                                               "components", "children", "prefab",   "overrides"};
constexpr std::string_view kOverridableMembers[] = {"name", "tag", "layer", "active", "position", "rotation", "scale"};
constexpr std::string_view kComponentMembers[] = {"type", "id", "enabled", "fields"};

template <size_t N>
bool isOneOf(std::string_view key, const std::string_view (&list)[N]) {
  return std::find(std::begin(list), std::end(list), key) != std::end(list);
}

// Refuses the first key outside `allowed`. The pushed key is not popped, because fail leaves by
// exception.
template <size_t N>
void checkMembers(ReadContext& ctx, const json& o, const std::string_view (&allowed)[N]) {
  for (auto it = o.begin(); it != o.end(); ++it) {
    if (isOneOf(it.key(), allowed)) continue;
    ctx.push(it.key());
    ctx.fail("unknown member");
  }
}

const json* member(const json& o, const char* key) {
  auto it = o.find(key);
  return it == o.end() ? nullptr : &*it;
}

std::string stringMember(ReadContext& ctx, const json& v, const char* what) {
  if (!v.is_string()) ctx.fail(std::string("expected ") + what + ", got " + jsonTypeName(v));
  return v.get<std::string>();
}

bool boolMember(ReadContext& ctx, const json& v) {
  bool b = false;
  Codec<bool>::write(b, v, ctx);
  return b;
}

}  // namespace

bool parseDocument(std::string_view text, const std::string& displayName, json& out, std::string& error) {
  JsonReadProblem problem;
  if (readJson(text, out, problem)) return true;
  error = displayName + ": " + problem.report();
  return false;
}

// An empty path is left out with its separator. A prefab named levels/3.json with two roots gives
// "levels/3.json: objects: a prefab has exactly one root object".
std::string dataErrorText(const std::string& displayName, const DataError& e) {
  return e.path().empty() ? displayName + ": " + e.what() : displayName + ": " + e.path() + ": " + e.what();
}

// Ids of one file. References resolve within it; "INSTANCE/ID" reaches into the prefab
// instance that has the id INSTANCE.
struct SceneBuilder::IdScope {
  // The resolver captures `this`, so a scope must stay at one address; unique_ptr lets nested
  // scopes change owner without moving.
  IdScope()
      : ctx([this](const std::string& id, bool, std::string& error) { return resolve(id, error); },
            /*deferReferences=*/true) {}

  // Strips one instance id per call: "a/b/c" finds instance a, resolves "b/c" in its scope, then c
  // in the scope of b. On failure each level appends its instance, so the message reads from the
  // innermost scope outwards.
  Handled* resolve(std::string_view id, std::string& error) const {
    if (size_t slash = id.find('/'); slash != std::string_view::npos) {
      auto it = instances.find(id.substr(0, slash));
      if (it == instances.end()) {
        error = "no prefab instance with id " + quotedText(std::string(id.substr(0, slash)));
        return nullptr;
      }
      Handled* h = it->second->resolve(id.substr(slash + 1), error);
      if (!h) error += " in prefab instance " + quotedText(std::string(id.substr(0, slash)));
      return h;
    }
    auto it = ids.find(id);
    if (it == ids.end()) {
      error = "no object or component with id " + quotedText(std::string(id));
      return nullptr;
    }
    return it->second;
  }

  ReadContext ctx;
  std::map<std::string, Handled*, std::less<>> ids;
  std::map<std::string, std::string, std::less<>> declaredAt;
  // Holds only instances that have an id. Without one, the scope is dropped when buildObject
  // returns and nothing inside can be named from outside.
  std::map<std::string, std::unique_ptr<IdScope>, std::less<>> instances;
};

SceneBuilder::SceneBuilder(Engine& engine, Scene* scene, Object* parent)
    : engine_(engine), scene_(scene), parent_(parent) {}

SceneBuilder::~SceneBuilder() = default;

// An empty "objects" array builds nothing. Objects count as scene roots, and so may be persistent,
// only without a parent_.
void SceneBuilder::buildScene(const json& doc) {
  IdScope s;
  ReadContext& ctx = s.ctx;
  if (!doc.is_object()) ctx.fail("expected an object with \"objects\", got " + jsonTypeName(doc));
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "objects") {
      ctx.push(it.key());
      ctx.fail("unknown member");
    }
  const json* objects = member(doc, "objects");
  if (!objects) ctx.fail("missing \"objects\"");
  ctx.push("objects");
  if (!objects->is_array()) ctx.fail("expected an array of objects, got " + jsonTypeName(*objects));
  for (size_t i = 0; i < objects->size(); ++i) {
    ctx.pushIndex(i);
    buildObject(s, (*objects)[i], parent_, parent_ == nullptr, "Object");
    ctx.pop();
  }
  ctx.pop();
  ctx.resolveDeferred();
}

// The prefab goes on the stack first, so it counts towards the nesting limit and an instance path
// equal to its name is refused below.
Object* SceneBuilder::buildPrefab(const Prefab& prefab) {
  IdScope s;
  prefabStack_.push_back(prefab.name());
  Object* root = buildPrefabRoot(s, prefab, parent_);
  prefabStack_.pop_back();
  return root;
}

// `s` must be a fresh scope for this prefab. sceneRoot is false, so "persistent": true is refused.
// The fallback name is the file stem: levels/3.json gives "3".
Object* SceneBuilder::buildPrefabRoot(IdScope& s, const Prefab& prefab, Object* parent) {
  const json& doc = prefab.document();
  const json* objects = member(doc, "objects");
  if (!objects || !objects->is_array() || objects->size() != 1)
    throw DataError("objects", "a prefab has exactly one root object");
  s.ctx.push("objects");
  s.ctx.pushIndex(0);
  Object* root = buildObject(s, (*objects)[0], parent, false,
                             std::filesystem::path(prefab.name()).stem().string());
  s.ctx.pop();
  s.ctx.pop();
  // A prefab's references stay inside it: they are settled before anything outside sees it.
  s.ctx.resolveDeferred();
  return root;
}

// For an instance, the members of `o` are laid over the finished prefab root: a position given
// here replaces the root's own and is not added to it.
Object* SceneBuilder::buildObject(IdScope& s, const json& o, Object* parent, bool sceneRoot,
                                  const std::string& defaultName) {
  ReadContext& ctx = s.ctx;
  if (!o.is_object()) ctx.fail("expected an object, got " + jsonTypeName(o));
  checkMembers(ctx, o, kObjectMembers);
  if (member(o, "overrides") && !member(o, "prefab")) {
    ctx.push("overrides");
    ctx.fail("overrides belong to a prefab instance (\"prefab\" is missing)");
  }

  std::unique_ptr<IdScope> inner;
  Object* object = nullptr;
  if (member(o, "prefab")) {
    object = buildInstance(s, o, parent, inner);
  } else {
    std::string name = defaultName;
    if (const json* id = member(o, "id"); id && id->is_string()) name = id->get<std::string>();
    object = engine_.createObject(name, parent, parent ? nullptr : scene_);
    // An instance is not recorded separately: its prefab root comes through this branch with the
    // same parent. Children have a newly made parent, so they never match parent_.
    if (parent == parent_) roots_.push_back(object);
  }

  if (const json* id = member(o, "id")) {
    ctx.push("id");
    declare(s, *id, object);
    ctx.pop();
  }
  // Comes before the overrides, so an override naming the root's id inside the prefab wins over a
  // member given here.
  applyObjectMembers(s, o, *object, false);
  if (const json* overrides = member(o, "overrides")) {
    ctx.push("overrides");
    // `inner` is set, since overrides without "prefab" were refused above. Components and children
    // of `o` come later, so overrides reach only what the prefab made.
    applyOverrides(s, *inner, o["prefab"].get<std::string>(), *overrides);
    ctx.pop();
  }
  if (const json* p = member(o, "persistent")) {
    ctx.push("persistent");
    bool persistent = boolMember(ctx, *p);
    if (persistent && !sceneRoot) ctx.fail("only root objects of a scene can be persistent");
    // Only noted here; the caller marks the objects once the whole scene is built.
    if (persistent) persistent_.push_back(object);
    ctx.pop();
  }
  if (const json* components = member(o, "components")) {
    ctx.push("components");
    if (!components->is_array()) ctx.fail("expected an array of components, got " + jsonTypeName(*components));
    for (size_t i = 0; i < components->size(); ++i) {
      ctx.pushIndex(i);
      buildComponent(s, (*components)[i], *object);
      ctx.pop();
    }
    ctx.pop();
  }
  if (const json* children = member(o, "children")) {
    ctx.push("children");
    if (!children->is_array()) ctx.fail("expected an array of objects, got " + jsonTypeName(*children));
    for (size_t i = 0; i < children->size(); ++i) {
      ctx.pushIndex(i);
      buildObject(s, (*children)[i], object, false, "Object");
      ctx.pop();
    }
    ctx.pop();
  }
  // Registering the scope last is enough because references are deferred. declare has already
  // proved the id a unique string, so emplace meets no existing key.
  if (inner) {
    if (const json* id = member(o, "id"))
      s.instances.emplace(id->get<std::string>(), std::move(inner));
  }
  return object;
}

// Builds in a scope of its own, so two instances of one prefab can use the same ids without a
// clash. `inner` passes that scope back for overrides and outside references.
Object* SceneBuilder::buildInstance(IdScope& s, const json& o, Object* parent, std::unique_ptr<IdScope>& inner) {
  ReadContext& ctx = s.ctx;
  ctx.push("prefab");
  const std::string path = stringMember(ctx, o["prefab"], "a prefab path");
  if (std::find(prefabStack_.begin(), prefabStack_.end(), path) != prefabStack_.end())
    ctx.fail("prefab " + quotedText(path) + " contains itself");
  // Each level builds recursively, like nesting inside one file: bounded the same way.
  if (prefabStack_.size() >= kMaxPrefabNesting)
    ctx.fail("prefab instances nested deeper than " + std::to_string(kMaxPrefabNesting) + " levels");
  std::shared_ptr<const Prefab> p = prefab(s, path);
  inner = std::make_unique<IdScope>();
  prefabStack_.push_back(path);
  Object* root = nullptr;
  try {
    root = buildPrefabRoot(*inner, *p, parent);
  } catch (const DataError& e) {
    prefabStack_.pop_back();
    // Thrown again through the outer context: the path leads to the "prefab" member here, and the
    // message holds the prefab's name and the path inside it.
    ctx.fail(dataErrorText(p->name(), e));
  }
  prefabStack_.pop_back();
  ctx.pop();
  return root;
}

// Loads each path once per builder. A failed load throws before the emplace, so no null is cached.
std::shared_ptr<const Prefab> SceneBuilder::prefab(IdScope& s, const std::string& path) {
  auto it = prefabs_.find(path);
  if (it != prefabs_.end()) return it->second;
  std::string error;
  std::shared_ptr<const Prefab> p = Prefab::load(path, error);
  if (!p) s.ctx.fail(error);
  prefabs_.emplace(path, p);
  return p;
}

// The id must be new in this file, across objects and components; without the check, emplace would
// silently keep the first entry.
void SceneBuilder::declare(IdScope& s, const json& id, Handled* target) {
  ReadContext& ctx = s.ctx;
  const std::string name = stringMember(ctx, id, "an id string");
  if (name.empty()) ctx.fail("an id cannot be empty");
  // '/' reaches into prefab instances and '#' names live handles: neither can be in an id.
  if (name.find_first_of("/#") != std::string::npos) ctx.fail("an id cannot contain '/' or '#'");
  if (auto it = s.declaredAt.find(name); it != s.declaredAt.end())
    ctx.fail("duplicate id " + quotedText(name) + " (first at " + it->second + ")");
  s.declaredAt.emplace(name, ctx.path());
  s.ids.emplace(name, target);
}

// Members that are absent keep their value, which on an instance is the prefab's. Only overrides
// check keys here, because checkMembers has already done so for the other callers.
void SceneBuilder::applyObjectMembers(IdScope& s, const json& o, Object& object, bool overriding) {
  ReadContext& ctx = s.ctx;
  if (overriding) {
    for (auto it = o.begin(); it != o.end(); ++it)
      if (!isOneOf(it.key(), kOverridableMembers)) {
        ctx.push(it.key());
        ctx.fail("unknown member (an object override sets name, tag, layer, active, position, rotation or scale)");
      }
  }
  if (const json* v = member(o, "name")) {
    ctx.push("name");
    object.setName(stringMember(ctx, *v, "a name"));
    ctx.pop();
  }
  if (const json* v = member(o, "tag")) {
    ctx.push("tag");
    std::string tag = stringMember(ctx, *v, "a tag name");
    if (!Project::current().hasTag(tag)) ctx.fail("unknown tag " + quotedText(tag));
    object.setTag(tag);
    ctx.pop();
  }
  if (const json* v = member(o, "layer")) {
    ctx.push("layer");
    std::string name = stringMember(ctx, *v, "a layer name");
    int layer = Layers::nameToLayer(name);
    if (layer < 0) ctx.fail("unknown layer " + quotedText(name));
    object.setLayer(layer);
    ctx.pop();
  }
  if (const json* v = member(o, "active")) {
    ctx.push("active");
    object.setActive(boolMember(ctx, *v));  // held back while building
    ctx.pop();
  }
  Transform& t = object.transform();
  if (const json* v = member(o, "position")) {
    ctx.push("position");
    Vec3 p;
    Codec<Vec3>::write(p, *v, ctx);
    t.setLocalPosition(p);
    ctx.pop();
  }
  if (const json* v = member(o, "rotation")) {
    ctx.push("rotation");
    Quat q;
    Codec<Quat>::write(q, *v, ctx);
    t.setLocalRotation(q);
    ctx.pop();
  }
  if (const json* v = member(o, "scale")) {
    ctx.push("scale");
    Vec3 sc;
    Codec<Vec3>::write(sc, *v, ctx);
    t.setLocalScale(sc);
    ctx.pop();
  }
}

// The type is checked before create runs. The component is attached first because declaring its id
// and writing its fields need the live component.
void SceneBuilder::buildComponent(IdScope& s, const json& c, Object& object) {
  ReadContext& ctx = s.ctx;
  if (!c.is_object()) ctx.fail("expected a component object, got " + jsonTypeName(c));
  checkMembers(ctx, c, kComponentMembers);
  const json* type = member(c, "type");
  if (!type) ctx.fail("missing \"type\"");
  ctx.push("type");
  const std::string typeName = stringMember(ctx, *type, "a component type name");
  const TypeInfo* info = TypeRegistry::get().find(typeName);
  if (!info || !info->isComponent) ctx.fail("unknown component type " + quotedText(typeName));
  if (!info->create) ctx.fail("component type " + typeName + " cannot be made from a file");
  ctx.pop();

  Component* component = object.addComponent(info->create());
  if (const json* id = member(c, "id")) {
    ctx.push("id");
    declare(s, *id, component);
    ctx.pop();
  }
  if (const json* enabled = member(c, "enabled")) {
    ctx.push("enabled");
    component->setEnabled(boolMember(ctx, *enabled));
    ctx.pop();
  }
  if (const json* fields = member(c, "fields")) {
    ctx.push("fields");
    writeFields(s, *info, *component, *fields);
    ctx.pop();
  }
}

// Fields not named keep their value. Writes use the context of `s`, so a reference resolves among
// the ids of the file that contains it, also in an override.
void SceneBuilder::writeFields(IdScope& s, const TypeInfo& type, Component& component, const json& fields) {
  ReadContext& ctx = s.ctx;
  if (!fields.is_object()) ctx.fail("expected an object of field values, got " + jsonTypeName(fields));
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    ctx.push(it.key());
    const FieldInfo* f = type.field(it.key());
    if (!f) ctx.fail("unknown field of " + type.name);
    if (f->isStatic) ctx.fail(type.name + "." + f->name + " is static; files set fields of components only");
    f->write(type.owner(*f, component), it.value(), ctx);
    ctx.pop();
  }
}

// Keys are looked up in `inner`, while values and errors use `s`. The prefab's own references are
// already settled, so they cannot overwrite a reference written here.
void SceneBuilder::applyOverrides(IdScope& s, IdScope& inner, const std::string& prefabName, const json& overrides) {
  ReadContext& ctx = s.ctx;
  if (!overrides.is_object()) ctx.fail("expected an object of overrides, got " + jsonTypeName(overrides));
  for (auto it = overrides.begin(); it != overrides.end(); ++it) {
    ctx.push(it.key());
    const std::string& key = it.key();
    size_t slash = key.find('/');
    // "hero/Health" gives object hero and selector Health; "hero" gives an empty selector, because
    // substr(0, npos) takes the whole key.
    std::string objectId = key.substr(0, slash);
    std::string selector = slash == std::string::npos ? std::string() : key.substr(slash + 1);
    // Without this check "hero/" would act like "hero". A second slash is refused, so objects
    // below the root of a nested instance cannot be overridden from here.
    if (objectId.empty() || (slash != std::string::npos && (selector.empty() || selector.find('/') != std::string::npos)))
      ctx.fail("an override is named \"OBJECT\" or \"OBJECT/COMPONENT\" (ids inside the prefab)");
    auto target = inner.ids.find(objectId);
    // An id that belongs to a component casts to null and is reported as no object.
    Object* object = target == inner.ids.end() ? nullptr : dynamic_cast<Object*>(target->second);
    if (!object) ctx.fail("no object with id " + quotedText(objectId) + " in " + prefabName);
    if (!it.value().is_object()) ctx.fail("expected an object, got " + jsonTypeName(it.value()));
    if (selector.empty()) {
      applyObjectMembers(s, it.value(), *object, true);
    } else {
      Component* component = nullptr;
      // The selector is tried as a component id first, and counts only if that component sits on
      // this object.
      if (auto c = inner.ids.find(selector); c != inner.ids.end())
        if (auto* byId = dynamic_cast<Component*>(c->second); byId && &byId->object() == object) component = byId;
      // Next it is tried as a type name, where the first match wins; a further component of the
      // same type needs an id to be reached.
      if (!component)
        for (const auto& c : object->components())
          if (c->typeName() == selector) {
            component = c.get();
            break;
          }
      if (!component) ctx.fail("object " + quotedText(objectId) + " of " + prefabName + " has no component " + quotedText(selector));
      writeFields(s, *component->typeInfo(), *component, it.value());
    }
    ctx.pop();
  }
}

}  // namespace rr
