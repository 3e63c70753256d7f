/*
 * Finds what an address stands for in the running engine and reads, writes or calls it. read(),
 * write(), target() and call() each start with walk(): head() places a Cursor on an object,
 * component or type, and step() moves it one member at a time, crossing references on the way.
 * object() and fields() build on target(). The cursor lasts for one call, so an address is
 * resolved afresh each time and follows objects that come and go. Faults come back as false or
 * null with `error` set.
 */
#include "app/scenario_resolver.h"

#include <cmath>
#include <limits>

#include "app/scenario_hooks.h"
#include "core/scene.h"
#include "net/json_reader.h"
#include "scene/ref_handles.h"

namespace rr {

using json = nlohmann::json;

AddressResolver::Pseudo AddressResolver::pseudoOf(const std::string& name) {
  if (name == "position") return Pseudo::Position;
  if (name == "up") return Pseudo::Up;
  if (name == "rotation") return Pseudo::Rotation;
  if (name == "velocity") return Pseudo::Velocity;
  if (name == "active") return Pseudo::Active;
  if (name == "enabled") return Pseudo::Enabled;
  return Pseudo::None;
}

namespace {

// Follows the base chain from the type itself, so a derived type counts as its base. The limit of
// 64 ends the walk should the chain loop.
bool isA(const TypeInfo* info, const TypeInfo* wanted) {
  for (int depth = 0; info && depth < 64; info = info->baseInfo(), ++depth)
    if (info == wanted) return true;
  return false;
}

// May be null when neither source has a table, so callers test for it; step() then offers only the
// built-in members.
const TypeInfo* tableOf(const Component& c) {
  const TypeInfo* t = TypeRegistry::get().of(c);
  return t ? t : c.typeInfo();
}

std::string describe(const Object& o) { return "object \"" + o.path() + "\""; }

json vec(Vec3 v) { return Codec<Vec3>::read(v); }

}  // namespace

// The place reached so far. `kind` tells which members count: Object uses object; Component also
// component and type; Static only type; Value the field members below. For a value, `object` and
// `component` still name where the field was read, and are null if it was reached through a type.
struct AddressResolver::Cursor {
  enum class Kind { Object, Component, Static, Value, Pseudo };
  Kind kind = Kind::Object;
  Object* object = nullptr;
  Component* component = nullptr;
  const TypeInfo* type = nullptr;
  // A value: the field it sits in, that field's owner (null for statics), where inside
  // the field's value it is, and the value itself with references as live handles.
  const FieldInfo* field = nullptr;
  // Raw pointer to the field's owner, good only while the component lives, so it must not be kept
  // after the call.
  void* owner = nullptr;
  std::vector<AddressMember> inside;
  json handles;
  FieldKind valueKind = FieldKind::Record;
  std::string valueType;
  bool typed = true;  // valueKind and valueType describe the value
  Pseudo pseudo = Pseudo::None;
  std::string where;  // what has been resolved so far, for messages
};

// The active scene wins over the persistent one, and an object waiting to be destroyed counts as
// absent.
Object* AddressResolver::findObject(const std::string& path) const {
  if (path.empty()) return nullptr;
  if (Scene* s = engine_.scenes().activeScene())
    if (Object* o = s->find(path); o && !o->destroyPending()) return o;
  if (Object* o = engine_.scenes().persistentScene().find(path); o && !o->destroyPending()) return o;
  return nullptr;
}

// Puts the cursor on what the address starts with. For an object path it also takes the member
// steps, as only here is it known where the path ends.
bool AddressResolver::head(const Address& a, Cursor& at, std::string& error) const {
  using K = Cursor::Kind;
  if (a.head == Address::Head::ObjectPath) {
    // Names may hold dots ("v1.2"), so the longest prefix naming an object wins and the
    // rest must read as members.
    std::string text = a.text;
    // For "Door v1.2.position" the cuts are the whole text, then "Door v1.2", whose rest
    // ".position" reads as a member. Once an object and its rest fit, a step that fails is final:
    // no shorter prefix is tried.
    for (size_t cut = text.size();;) {
      std::vector<AddressMember> members;
      std::string ignored;
      if (Object* o = findObject(text.substr(0, cut));
          o && Address::parseMembers(std::string_view(text).substr(cut), members, ignored)) {
        at.kind = K::Object;
        at.object = o;
        at.where = text.substr(0, cut);
        for (const AddressMember& m : members)
          if (!step(at, m, error)) return false;
        return true;
      }
      if (cut == 0) break;
      cut = text.rfind('.', cut - 1);
      if (cut == std::string::npos || cut == 0) break;
    }
    error = "no object \"" + text + "\" in the scene, and no type of that name";
    return false;
  }

  const TypeInfo* type = TypeRegistry::get().find(a.type);
  if (!type) {
    error = "no type named " + a.type;
    return false;
  }
  at.where = a.type;
  if (a.hasOrdinal) {
    at.where += '#';  // piece by piece: GCC 12 warns falsely (-Wrestrict) on "#" + to_string(...)
    at.where += std::to_string(a.ordinal);
  }
  // A static field needs no live instance, so "Type.field" goes to the type when the first member
  // is static. An ordinal asks for an instance, so it turns this off.
  bool staticFirst = false;
  if (!a.hasOrdinal && !a.members.empty() && !a.members[0].isIndex())
    if (const FieldInfo* f = type->field(a.members[0].name); f && f->isStatic) staticFirst = true;
  if (a.head == Address::Head::Type && (!type->isComponent || staticFirst)) {
    at.kind = K::Static;
    at.type = type;
    return true;
  }

  std::vector<Component*> candidates;
  std::string scope;
  if (a.head == Address::Head::ObjectComponent) {
    Object* o = findObject(a.object);
    if (!o) {
      error = "no object \"" + a.object + "\" in the scene";
      return false;
    }
    for (const auto& c : o->components())
      if (!c->destroyPending()) candidates.push_back(c.get());
    scope = " on \"" + a.object + "\"";
    at.where = a.object + ":" + at.where;
  } else {
    candidates = engine_.liveComponents();
  }
  // Counts matches only, from zero: #2 passes two and takes the third, and with no ordinal the
  // first is taken.
  int seen = 0;
  for (Component* c : candidates) {
    if (c->destroyPending() || !isA(tableOf(*c), type)) continue;
    if (seen++ == a.ordinal) {
      at.kind = K::Component;
      at.component = c;
      at.object = &c->object();
      // The component's own table, not the one named in the address, so fields of a derived type
      // can be reached through its base name.
      at.type = tableOf(*c);
      return true;
    }
  }
  if (seen == 0)
    error = "no live " + a.type + scope;
  else
    error = "only " + std::to_string(seen) + " live " + a.type + scope + " (#" + std::to_string(a.ordinal) +
            " asks for one more than that)";
  return false;
}

// A reference read as a handle is an object with one string member, "ref". Any other value gives
// null.
Handled* AddressResolver::follow(const Cursor& at) const {
  if (at.kind == Cursor::Kind::Value && at.handles.is_object() && at.handles.size() == 1 &&
      at.handles.contains("ref") && at.handles["ref"].is_string())
    return lookupHandleRefId(at.handles["ref"].get<std::string>());
  return nullptr;
}

bool AddressResolver::step(Cursor& at, const AddressMember& m, std::string& error) const {
  using K = Cursor::Kind;
  const std::string label = m.isIndex() ? jsonPathIndex("", m.index) : "." + m.name;

  if (at.kind == K::Value) {
    // A reference is followed to its target, whose members come next.
    if (!m.isIndex() && !(at.handles.is_object() && at.handles.contains(m.name))) {
      // A name the value does not hold itself may belong to what it refers to. In
      // "Player.weapon.ammo", if `weapon` holds a handle to a component, the cursor moves to that
      // component and the same step runs again there, now finding `ammo`.
      if (Handled* h = follow(at)) {
        std::string where = at.where;
        // Starting from an empty cursor drops the referring field, so a later write changes the
        // target's field and not the one that points to it.
        at = Cursor{};
        at.where = where;
        if (auto* c = dynamic_cast<Component*>(h)) {
          at.kind = K::Component;
          at.component = c;
          at.object = &c->object();
          at.type = tableOf(*c);
        } else if (auto* o = dynamic_cast<Object*>(h)) {
          at.kind = K::Object;
          at.object = o;
        } else {
          error = at.where + " refers to something without members";
          return false;
        }
        return step(at, m, error);
      }
      if (at.handles.is_null() && at.typed &&
          (at.valueKind == FieldKind::ObjectRef || at.valueKind == FieldKind::ComponentRef)) {
        error = at.where + " is null, so it has no " + m.name;
        return false;
      }
    }
    if (m.isIndex()) {
      if (!at.handles.is_array()) {
        error = at.where + " is not an array";
        return false;
      }
      // write() indexes by these steps without checking again, so the range must be settled here.
      if (m.index >= at.handles.size()) {
        error = at.where + label + " is out of range (" + std::to_string(at.handles.size()) + " elements)";
        return false;
      }
      // Taken out first, as the element is part of the JSON about to be replaced.
      json element = at.handles[m.index];
      at.handles = std::move(element);
      // For an array `valueType` names the element type. An enum or record element stays typed;
      // other elements go on as plain JSON.
      if (at.typed && at.valueKind == FieldKind::Array) {
        if (TypeRegistry::get().findEnum(at.valueType)) {
          at.valueKind = FieldKind::Enum;
        } else if (const TypeInfo* r = TypeRegistry::get().find(at.valueType); r && r->isRecord) {
          at.valueKind = FieldKind::Record;
        } else {
          at.typed = false;
        }
      } else {
        at.typed = false;
      }
    } else if (at.handles.is_object() && at.handles.contains(m.name)) {
      json member = at.handles[m.name];
      at.handles = std::move(member);
      // valueKind still describes the parent here, so its record type can say what the member is.
      const TypeInfo* r = at.typed && at.valueKind == FieldKind::Record ? TypeRegistry::get().find(at.valueType) : nullptr;
      const FieldInfo* f = r ? r->field(m.name) : nullptr;
      at.typed = f != nullptr;
      if (f) {
        at.valueKind = f->kind;
        at.valueType = f->valueType;
      }
    } else if (m.name == "count" && at.handles.is_array()) {
      at.kind = K::Pseudo;
      at.pseudo = Pseudo::Count;
    } else {
      error = at.where + " has no member " + m.name;
      return false;
    }
    at.inside.push_back(m);
    at.where += label;
    return true;
  }

  // Built-in members end an address: a built-in "position" cannot be followed by ".x".
  if (at.kind == K::Pseudo) {
    error = at.where + " has no members";
    return false;
  }
  if (m.isIndex()) {
    error = at.where + " is not an array";
    return false;
  }

  const FieldInfo* f = nullptr;
  if ((at.kind == K::Static || at.kind == K::Component) && at.type) f = at.type->field(m.name);
  if (at.kind == K::Static) {
    if (!f) {
      error = at.type->name + " has no static field " + m.name;
      return false;
    }
    if (!f->isStatic) {
      error = at.type->name + "." + m.name + " belongs to each " + at.type->name + ": name one (" + at.type->name +
              " or " + at.type->name + "#N)";
      return false;
    }
  }
  // A registered field wins over a built-in member of the same name.
  if (f) {
    at.field = f;
    // A static field has no owner. Reading in handle mode keeps references followable by the next
    // step.
    at.owner = f->isStatic ? nullptr : at.type->owner(*f, *at.component);
    {
      RefHandleMode handles;
      at.handles = f->read(at.owner);
    }
    at.kind = K::Value;
    at.valueKind = f->kind;
    at.valueType = f->valueType;
    at.typed = true;
    at.inside.clear();
    at.where += label;
    return true;
  }
  Pseudo p = pseudoOf(m.name);
  // Components share the built-in names of objects and add this one; .active on a component speaks
  // of its object.
  if (p == Pseudo::Enabled && at.kind != K::Component) {
    error = describe(*at.object) + " is an object: enabled belongs to a component (" + at.object->path() + ":Type.enabled)";
    return false;
  }
  if (p != Pseudo::None) {
    at.kind = K::Pseudo;
    at.pseudo = p;
    at.where += label;
    return true;
  }
  if (at.kind == K::Component)
    error = at.component->typeName() + " has no field " + m.name + " (on \"" + at.object->path() + "\")";
  else
    error = describe(*at.object) + " has no member " + m.name + " (objects have position, up, rotation, velocity, active)";
  return false;
}

// An object path has no members of its own, so the loop adds nothing after head() has stepped
// through them.
bool AddressResolver::walk(const Address& a, Cursor& at, std::string& error) const {
  if (!head(a, at, error)) return false;
  for (const AddressMember& m : a.members)
    if (!step(at, m, error)) return false;
  return true;
}

namespace {

// References as paths again: what traces and comparisons show.
json plain(const json& handles) {
  if (handles.is_object()) {
    if (handles.size() == 1 && handles.contains("ref") && handles["ref"].is_string())
      if (Handled* h = lookupHandleRefId(handles["ref"].get<std::string>())) return refToJson(h);
    json out = json::object();
    for (auto it = handles.begin(); it != handles.end(); ++it) out[it.key()] = plain(it.value());
    return out;
  }
  if (handles.is_array()) {
    json out = json::array();
    for (const json& e : handles) out.push_back(plain(e));
    return out;
  }
  return handles;
}

}  // namespace

// `enumInfo`, when asked for, is reset after a successful walk and stays null unless the value is
// typed as an enum or an array of one.
bool AddressResolver::read(const Address& a, json& value, std::string& error, const EnumInfo** enumInfo) const {
  using K = Cursor::Kind;
  Cursor at;
  if (!walk(a, at, error)) return false;
  if (enumInfo) *enumInfo = nullptr;
  switch (at.kind) {
    case K::Value:
      value = plain(at.handles);
      if (enumInfo && at.typed && (at.valueKind == FieldKind::Enum || at.valueKind == FieldKind::Array))
        *enumInfo = TypeRegistry::get().findEnum(at.valueType);
      return true;
    case K::Component: value = refToJson(at.component); return true;
    case K::Object: value = refToJson(at.object); return true;
    case K::Static: error = at.type->name + " is a type, not a value: name one of its fields"; return false;
    case K::Pseudo: break;
  }
  // Settled before the transform is touched: the array may be a static field's, and then the
  // cursor has no object.
  if (at.pseudo == Pseudo::Count) {
    value = at.handles.size();
    return true;
  }
  Transform& t = at.object->transform();
  switch (at.pseudo) {
    case Pseudo::Position: value = vec(t.position()); return true;
    case Pseudo::Up: value = vec(t.up()); return true;
    case Pseudo::Rotation: value = vec(t.eulerAngles()); return true;
    case Pseudo::Active: value = at.object->activeInHierarchy(); return true;
    case Pseudo::Enabled: value = at.component->enabled(); return true;
    case Pseudo::Velocity:
      if (auto v = ScenarioHooks::velocity(*at.object)) {
        value = vec(*v);
        return true;
      }
      error = describe(*at.object) + " has no rigid body";
      return false;
    default: break;
  }
  error = "nothing to read at " + at.where;
  return false;
}

// Turns a reference inside a written value into its target. Ids starting with '#' are handles and
// are looked up directly; anything else is an address.
Handled* AddressResolver::resolveId(const std::string& id, std::string& error) const {
  if (!id.empty() && id[0] == '#') {
    if (Handled* h = lookupHandleRefId(id)) return h;
    error = "the target of \"" + id + "\" is gone";
    return nullptr;
  }
  auto a = Address::parse(id, error);
  return a ? target(*a, error) : nullptr;
}

bool AddressResolver::write(const Address& a, const json& value, std::string& error) const {
  using K = Cursor::Kind;
  Cursor at;
  if (!walk(a, at, error)) return false;
  ReadContext ctx([this](const std::string& id, bool, std::string& e) { return resolveId(id, e); });
  ctx.allowEnumNumbers = true;
  try {
    if (at.kind == K::Pseudo) {
      Transform& t = at.object->transform();
      switch (at.pseudo) {
        case Pseudo::Position:
        case Pseudo::Rotation:
        case Pseudo::Velocity: {
          Vec3 v;
          // Decoded into a local first, so a value that fails to decode leaves the object
          // untouched.
          Codec<Vec3>::write(v, value, ctx);
          if (at.pseudo == Pseudo::Velocity) {
            if (!ScenarioHooks::setVelocity(*at.object, v)) {
              error = describe(*at.object) + " has no rigid body";
              return false;
            }
            return true;
          }
          if (at.pseudo == Pseudo::Position)
            t.setPosition(v);
          else
            t.setEulerAngles(v);
          // Bodies follow their object at once, not at the next physics step.
          ScenarioHooks::objectMoved(*at.object);
          return true;
        }
        case Pseudo::Active: {
          bool on = false;
          Codec<bool>::write(on, value, ctx);
          at.object->setActive(on);
          return true;
        }
        case Pseudo::Enabled: {
          bool on = false;
          Codec<bool>::write(on, value, ctx);
          at.component->setEnabled(on);
          return true;
        }
        default: error = at.where + " cannot be set"; return false;
      }
    }
    if (at.kind != K::Value) {
      error = at.where + " is not a value: name one of its fields";
      return false;
    }
    if (!at.field) {
      error = at.where + " cannot be set";
      return false;
    }
    if (at.inside.empty()) {
      at.field->write(at.owner, value, ctx);
      return true;
    }
    // A part of a field: the whole field is read, changed in place and written back.
    json whole;
    {
      RefHandleMode handles;
      // Read as handles so that references elsewhere in the field go back to the same targets
      // through resolveId().
      whole = at.field->read(at.owner);
    }
    json* slot = &whole;
    // For "Spawner.points[2].x" the steps are index 2, then x, so the slot is whole[2]["x"].
    // step() found each of them in this field, so operator[] meets existing elements.
    for (const AddressMember& m : at.inside) slot = m.isIndex() ? &(*slot)[m.index] : &(*slot)[m.name];
    *slot = value;
    at.field->write(at.owner, whole, ctx);
    return true;
  } catch (const DataError& e) {
    error = e.path().empty() ? e.what() : std::string("at ") + e.path() + ": " + e.what();
  } catch (const std::exception& e) {
    error = at.where + ": " + e.what();
  }
  return false;
}

Handled* AddressResolver::target(const Address& a, std::string& error) const {
  using K = Cursor::Kind;
  Cursor at;
  if (!walk(a, at, error)) return nullptr;
  switch (at.kind) {
    case K::Component: return at.component;
    case K::Object: return at.object;
    case K::Value:
      if (Handled* h = follow(at)) return h;
      error = at.where + (at.handles.is_null() ? " is null" : " is not an object or component");
      return nullptr;
    case K::Static: error = at.type->name + " is a type, not an object"; return nullptr;
    case K::Pseudo: error = at.where + " is not an object or component"; return nullptr;
  }
  return nullptr;
}

// A component stands for its object. When target() fails, the cast of null gives null and its
// `error` stands.
Object* AddressResolver::object(const Address& a, std::string& error) const {
  Handled* h = target(a, error);
  if (auto* c = dynamic_cast<Component*>(h)) return &c->object();
  return dynamic_cast<Object*>(h);
}

// `out` is replaced only once a component with a table is found. An object is refused, as it may
// carry several components.
bool AddressResolver::fields(const Address& a, json& out, std::string& error) const {
  Handled* h = target(a, error);
  if (!h) return false;
  auto* c = dynamic_cast<Component*>(h);
  if (!c) {
    error = a.text + " is an object: name one of its components (PATH:Type)";
    return false;
  }
  const TypeInfo* t = tableOf(*c);
  if (!t) {
    error = c->typeName() + " has no registered fields";
    return false;
  }
  out = json::object();
  // No handle mode is set here, unlike in step(), and static fields are left out, as they belong
  // to the type.
  for (const FieldInfo* f : t->allFields())
    if (!f->isStatic) out[f->name] = f->read(t->owner(*f, *c));
  return true;
}

namespace {

const char* argKindName(ArgKind k) {
  switch (k) {
    case ArgKind::None: return "no argument";
    case ArgKind::Int: return "an int";
    case ArgKind::Float: return "a float";
    case ArgKind::String: return "a string";
    case ArgKind::Object: return "an object";
  }
  return "";
}

}  // namespace

// Runs an operation on a type, a component, an object or the target of a reference. It resolves
// the receiver, then turns the JSON argument into an Arg, then calls; an exception from the
// operation is reported as a failure.
bool AddressResolver::call(const Address& a, const std::string& operation, const json& arg, std::string& error) const {
  using K = Cursor::Kind;
  Cursor at;
  if (!walk(a, at, error)) return false;
  const std::string name = a.text + "." + operation;

  // A component type does not end up here: with no member it resolves to a live instance, and a
  // static member turns it into a value.
  if (at.kind == K::Static) {
    const OperationInfo* op = at.type->operation(operation);
    if (!op) {
      error = at.type->name + " has no operation " + operation;
      return false;
    }
    if (!op->isStatic) {
      error = name + " belongs to each " + at.type->name + ": name one (" + at.type->name + "#N)";
      return false;
    }
    try {
      op->call(nullptr, std::monostate{});
    } catch (const std::exception& e) {
      error = name + " failed: " + e.what();
      return false;
    }
    return true;
  }

  Handled* h = nullptr;
  if (at.kind == K::Component) h = at.component;
  else if (at.kind == K::Object) h = at.object;
  else h = follow(at);
  Component* c = dynamic_cast<Component*>(h);
  const OperationInfo* op = nullptr;
  if (c) {
    op = tableOf(*c) ? tableOf(*c)->operation(operation) : nullptr;
  } else if (auto* o = dynamic_cast<Object*>(h)) {
    // An object stands for its first component that has the operation.
    for (const auto& each : o->components())
      if (!each->destroyPending() && tableOf(*each))
        if ((op = tableOf(*each)->operation(operation))) {
          // Set together with `op`, so the instance called is the one that has the operation.
          c = each.get();
          break;
        }
  } else {
    error = at.where + " is not an object or component";
    return false;
  }
  if (!op || !c) {
    error = "no operation " + operation + " on " + at.where;
    return false;
  }

  // Null, and also a boolean, array or object, leaves this default; for an instance operation
  // TypeRegistry::call() then judges whether it fits.
  Arg value;
  if (arg.is_string()) {
    // The operation decides what a string means: an address where it takes an object, else the
    // text itself.
    if (op->arg == ArgKind::Object) {
      std::string why;
      auto target = Address::parse(arg.get<std::string>(), why);
      Object* o = target ? object(*target, why) : nullptr;
      if (!o) {
        error = name + ": argument \"" + arg.get<std::string>() + "\": " + why;
        return false;
      }
      value = Ref<Object>(o);
    } else {
      value = arg.get<std::string>();
    }
  } else if (arg.is_number_integer() || arg.is_number_unsigned()) {
    // 2147483647 is passed as an int and 2147483648 as a float. Unsigned values are compared as
    // unsigned, since a huge one would turn negative as int64_t.
    if (arg.is_number_unsigned() ? arg.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max())
                                 : (arg.get<int64_t>() >= std::numeric_limits<int>::min() &&
                                    arg.get<int64_t>() <= std::numeric_limits<int>::max()))
      value = static_cast<int>(arg.get<int64_t>());
    else
      value = static_cast<float>(arg.get<double>());
  } else if (arg.is_number()) {
    value = static_cast<float>(arg.get<double>());
  }
  try {
    if (op->isStatic) {
      op->call(nullptr, std::monostate{});
      return true;
    }
    // False is reported as an argument that does not suit the operation; a fault inside the
    // operation arrives as an exception.
    if (!TypeRegistry::call(*c, operation, value)) {
      error = name + " takes " + argKindName(op->arg) + ", got " + (arg.is_null() ? "none" : arg.dump());
      return false;
    }
  } catch (const std::exception& e) {
    error = name + " failed: " + e.what();
    return false;
  }
  return true;
}

}  // namespace rr
