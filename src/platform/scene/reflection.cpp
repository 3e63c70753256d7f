#include "scene/reflection.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "net/json_reader.h"
#include "scene/ref_handles.h"

namespace rr {

// ---- JSON paths and references ------------------------------------------------------

namespace {

bool plainMember(std::string_view m) {
  if (m.empty()) return false;
  for (char c : m)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

}  // namespace

std::string ReadContext::path() const {
  std::string out;
  for (const std::string& part : stack_) {
    if (part.front() == '[' || out.empty())
      out += part;
    else
      out += "." + part;
  }
  return out;
}

void ReadContext::push(std::string_view member) {
  // Members that are not plain names ("hand/Grab") are quoted so the path stays readable.
  if (plainMember(member) && member.size() <= kMaxQuotedBytes)
    stack_.emplace_back(member);
  else
    stack_.push_back("[" + quotedText(member) + "]");
}

void ReadContext::pushIndex(size_t index) {
  // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on "[" + s + "]".
  std::string step = "[";
  step += std::to_string(index);
  step += ']';
  stack_.push_back(std::move(step));
}

void ReadContext::pop() {
  if (!stack_.empty()) stack_.pop_back();
}

namespace {

// Hands the target to `assign`; an object stands for its first component of the wanted
// type, a component for its object.
bool assignTarget(Handled* target, bool wantComponent, const ReadContext::Assign& assign) {
  if (assign(target)) return true;
  if (wantComponent) {
    if (auto* object = dynamic_cast<Object*>(target)) {
      for (const auto& c : object->components())
        if (!c->destroyPending() && assign(c.get())) return true;
    }
  } else if (auto* component = dynamic_cast<Component*>(target)) {
    return assign(&component->object());
  }
  return false;
}

std::string describeTarget(Handled* target) {
  if (auto* c = dynamic_cast<Component*>(target)) return "a " + c->typeName();
  if (dynamic_cast<Object*>(target)) return "an object without such a component";
  return "something else";
}

}  // namespace

void ReadContext::reference(const std::string& id, bool wantComponent, const std::string& typeName,
                            Assign assign) {
  if (!resolver_) fail("references cannot be resolved here");
  if (defer_) {
    deferred_.push_back(Deferred{path(), id, typeName, wantComponent, std::move(assign)});
    return;
  }
  std::string error;
  Handled* target = resolver_(id, wantComponent, error);
  if (!target) fail(error.empty() ? "no object or component with id " + quotedText(id) : error);
  if (!assignTarget(target, wantComponent, assign))
    fail(quotedText(id) + " is " + describeTarget(target) + ", not a " + typeName);
}

void ReadContext::resolveDeferred() {
  std::vector<Deferred> pending = std::move(deferred_);
  deferred_.clear();
  for (Deferred& d : pending) {
    std::string error;
    Handled* target = resolver_(d.id, d.wantComponent, error);
    if (!target) throw DataError(d.path, error.empty() ? "no object or component with id " + quotedText(d.id) : error);
    if (!assignTarget(target, d.wantComponent, d.assign))
      throw DataError(d.path, quotedText(d.id) + " is " + describeTarget(target) + ", not a " + d.typeName);
  }
}

// ---- type tables ------------------------------------------------------------------

const std::string* EnumInfo::nameOf(int value) const {
  for (const auto& [n, v] : values)
    if (v == value) return &n;
  return nullptr;
}

const int* EnumInfo::valueOf(std::string_view name) const {
  for (const auto& [n, v] : values)
    if (n == name) return &v;
  return nullptr;
}

const TypeInfo* TypeInfo::baseInfo() const {
  if (base == std::type_index(typeid(void))) return nullptr;
  return TypeRegistry::get().find(base);
}

std::vector<const FieldInfo*> TypeInfo::allFields() const {
  std::vector<const TypeInfo*> chain;
  // Bounded walk: a base cycle would be a registration mistake, not a reason to hang.
  for (const TypeInfo* t = this; t && chain.size() < 64; t = t->baseInfo()) chain.push_back(t);
  std::vector<const FieldInfo*> out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (const FieldInfo& f : (*it)->fields) out.push_back(&f);
  return out;
}

const FieldInfo* TypeInfo::field(std::string_view name) const {
  int depth = 0;
  for (const TypeInfo* t = this; t && depth < 64; t = t->baseInfo(), ++depth)
    for (const FieldInfo& f : t->fields)
      if (f.name == name) return &f;
  return nullptr;
}

const OperationInfo* TypeInfo::operation(std::string_view name) const {
  int depth = 0;
  for (const TypeInfo* t = this; t && depth < 64; t = t->baseInfo(), ++depth)
    for (const OperationInfo& op : t->operations)
      if (op.name == name) return &op;
  return nullptr;
}

namespace {

template <class Member>
void* ownerFor(const TypeInfo* t, const Member* member, std::vector<Member> TypeInfo::*list, Component& c) {
  for (int depth = 0; t && depth < 64; t = t->baseInfo(), ++depth) {
    const auto& items = t->*list;
    std::less<const Member*> before;  // total order, unlike < across unrelated arrays
    if (!items.empty() && !before(member, items.data()) && before(member, items.data() + items.size()))
      return t->cast ? t->cast(c) : static_cast<void*>(&c);
  }
  return static_cast<void*>(&c);
}

}  // namespace

void* TypeInfo::owner(const FieldInfo& f, Component& c) const { return ownerFor(this, &f, &TypeInfo::fields, c); }

void* TypeInfo::owner(const OperationInfo& op, Component& c) const {
  return ownerFor(this, &op, &TypeInfo::operations, c);
}

TypeRegistry& TypeRegistry::get() {
  static TypeRegistry registry;
  return registry;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

const EnumInfo* TypeRegistry::findEnum(std::type_index type) const {
  auto it = enums_.find(type);
  return it == enums_.end() ? nullptr : &it->second;
}

const EnumInfo* TypeRegistry::findEnum(std::string_view name) const {
  auto it = enumNames_.find(name);
  return it == enumNames_.end() ? nullptr : findEnum(it->second);
}

const TypeInfo* TypeRegistry::of(const Component& c) const { return find(std::type_index(typeid(c))); }

std::vector<const TypeInfo*> TypeRegistry::all() const {
  std::vector<const TypeInfo*> out;
  for (const auto& [name, info] : byName_) out.push_back(info.get());
  return out;
}

TypeInfo& TypeRegistry::add(TypeInfo info) {
  // Registration runs in static initialisers: a clash is a build mistake and must be loud.
  if (byName_.count(info.name)) throw std::logic_error("two types are registered as " + info.name);
  if (byType_.count(info.type)) throw std::logic_error("type registered twice: " + info.name);
  auto owned = std::make_unique<TypeInfo>(std::move(info));
  TypeInfo* raw = owned.get();
  byType_[raw->type] = raw;
  byName_.emplace(raw->name, std::move(owned));
  return *raw;
}

void TypeRegistry::addEnum(std::type_index type, EnumInfo info) {
  if (enumNames_.count(info.name) || enums_.count(type))
    throw std::logic_error("enum registered twice: " + info.name);
  enumNames_.emplace(info.name, type);
  enums_.emplace(type, std::move(info));
}

namespace {

// Converts a bound call's argument to what the operation takes; false when it cannot.
bool convertArg(ArgKind want, const Arg& in, Arg& out) {
  switch (want) {
    case ArgKind::None:
      out = std::monostate{};  // an argument given to an operation without one is ignored
      return true;
    case ArgKind::Int:
      if (auto* i = std::get_if<int>(&in)) {
        out = *i;
        return true;
      }
      if (auto* f = std::get_if<float>(&in)) {
        if (!std::isfinite(*f) || std::trunc(*f) != *f || std::fabs(*f) > 2147483520.0f) return false;
        out = static_cast<int>(*f);
        return true;
      }
      if (auto* s = std::get_if<std::string>(&in)) {
        char* end = nullptr;
        errno = 0;
        long v = std::strtol(s->c_str(), &end, 10);
        if (s->empty() || *end || errno || v < std::numeric_limits<int>::min() ||
            v > std::numeric_limits<int>::max())
          return false;
        out = static_cast<int>(v);
        return true;
      }
      return false;
    case ArgKind::Float:
      if (auto* f = std::get_if<float>(&in)) {
        out = *f;
        return true;
      }
      if (auto* i = std::get_if<int>(&in)) {
        out = static_cast<float>(*i);
        return true;
      }
      if (auto* s = std::get_if<std::string>(&in)) {
        char* end = nullptr;
        float v = std::strtof(s->c_str(), &end);
        if (s->empty() || *end || !std::isfinite(v)) return false;
        out = v;
        return true;
      }
      return false;
    case ArgKind::String:
      if (auto* s = std::get_if<std::string>(&in)) {
        out = *s;
        return true;
      }
      return false;
    case ArgKind::Object:
      if (auto* o = std::get_if<Ref<Object>>(&in)) {
        out = *o;
        return true;
      }
      if (std::holds_alternative<std::monostate>(in)) {
        out = Ref<Object>();
        return true;
      }
      return false;
  }
  return false;
}

}  // namespace

bool TypeRegistry::call(Component& c, std::string_view operation, const Arg& arg) {
  const TypeInfo* info = get().of(c);
  if (!info) return false;
  const OperationInfo* op = info->operation(operation);
  if (!op) return false;
  Arg converted;
  if (!convertArg(op->arg, arg, converted)) return false;
  op->call(op->isStatic ? nullptr : info->owner(*op, c), converted);
  return true;
}

// ---- names ------------------------------------------------------------------------

std::string registeredName(std::type_index type) {
  if (const TypeInfo* t = TypeRegistry::get().find(type)) return t->name;
  if (const EnumInfo* e = TypeRegistry::get().findEnum(type)) return e->name;
  // Before registration (static initialisers run in any order) the C++ name stands in;
  // without its namespaces it is the name RR_REFLECT registers.
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : type.name();
  std::free(demangled);
  if (name.find('<') == std::string::npos) {
    size_t colon = name.rfind("::");
    if (colon != std::string::npos) name = name.substr(colon + 2);
  }
  return name;
}

std::string enumTypeName(std::type_index type) { return registeredName(type); }

std::string jsonTypeName(const json& v) {
  switch (v.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "boolean";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float: return "number";
    case json::value_t::string: return "string";
    case json::value_t::array: return "array";
    case json::value_t::object: return "object";
    default: return "invalid value";
  }
}

json refToJson(const Handled* target) {
  if (!target) return nullptr;
  if (RefHandleMode::on()) return json{{"ref", handleRefId(*target)}};
  if (auto* c = dynamic_cast<const Component*>(target)) return c->object().path();
  if (auto* o = dynamic_cast<const Object*>(target)) return o->path();
  return nullptr;
}

// ---- simple codecs ----------------------------------------------------------------

namespace {

double number(const json& j, ReadContext& ctx) {
  if (!j.is_number()) ctx.fail("expected a number, got " + jsonTypeName(j));
  return j.get<double>();
}

float finiteFloat(const json& j, ReadContext& ctx) {
  double d = number(j, ctx);
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
    ctx.fail("number " + j.dump() + " is out of range");
  return static_cast<float>(d);
}

void expectArray(const json& j, size_t size, ReadContext& ctx) {
  if (!j.is_array()) ctx.fail("expected an array of " + std::to_string(size) + " numbers, got " + jsonTypeName(j));
  if (j.size() != size)
    ctx.fail("expected " + std::to_string(size) + " numbers, got " + std::to_string(j.size()));
}

float element(const json& j, size_t i, ReadContext& ctx) {
  ctx.pushIndex(i);
  float v = finiteFloat(j[i], ctx);
  ctx.pop();
  return v;
}

}  // namespace

json Codec<bool>::read(const bool& v) { return v; }
void Codec<bool>::write(bool& v, const json& j, ReadContext& ctx) {
  if (!j.is_boolean()) ctx.fail("expected true or false, got " + jsonTypeName(j));
  v = j.get<bool>();
}

json Codec<int>::read(const int& v) { return v; }
void Codec<int>::write(int& v, const json& j, ReadContext& ctx) {
  if (!j.is_number()) ctx.fail("expected an integer, got " + jsonTypeName(j));
  constexpr auto lo = std::numeric_limits<int>::min();
  constexpr auto hi = std::numeric_limits<int>::max();
  if (j.is_number_unsigned()) {
    if (j.get<uint64_t>() > static_cast<uint64_t>(hi)) ctx.fail("integer " + j.dump() + " is out of range");
    v = static_cast<int>(j.get<uint64_t>());
  } else if (j.is_number_integer()) {
    int64_t i = j.get<int64_t>();
    if (i < lo || i > hi) ctx.fail("integer " + j.dump() + " is out of range");
    v = static_cast<int>(i);
  } else {
    // 3.0 is written by some tools for 3; 3.5 is not an integer.
    double d = j.get<double>();
    if (!std::isfinite(d) || std::trunc(d) != d) ctx.fail("expected an integer, got " + j.dump());
    if (d < lo || d > hi) ctx.fail("integer " + j.dump() + " is out of range");
    v = static_cast<int>(d);
  }
}

json Codec<float>::read(const float& v) { return v; }
void Codec<float>::write(float& v, const json& j, ReadContext& ctx) { v = finiteFloat(j, ctx); }

json Codec<double>::read(const double& v) { return v; }
void Codec<double>::write(double& v, const json& j, ReadContext& ctx) {
  double d = number(j, ctx);
  if (!std::isfinite(d)) ctx.fail("number is out of range");
  v = d;
}

json Codec<std::string>::read(const std::string& v) { return v; }
void Codec<std::string>::write(std::string& v, const json& j, ReadContext& ctx) {
  if (!j.is_string()) ctx.fail("expected a string, got " + jsonTypeName(j));
  v = j.get<std::string>();
}

json Codec<Vec2>::read(const Vec2& v) { return json::array({v.x, v.y}); }
void Codec<Vec2>::write(Vec2& v, const json& j, ReadContext& ctx) {
  expectArray(j, 2, ctx);
  v = Vec2{element(j, 0, ctx), element(j, 1, ctx)};
}

json Codec<Vec3>::read(const Vec3& v) { return json::array({v.x, v.y, v.z}); }
void Codec<Vec3>::write(Vec3& v, const json& j, ReadContext& ctx) {
  expectArray(j, 3, ctx);
  v = Vec3{element(j, 0, ctx), element(j, 1, ctx), element(j, 2, ctx)};
}

json Codec<Quat>::read(const Quat& v) { return json::array({v.x, v.y, v.z, v.w}); }
void Codec<Quat>::write(Quat& v, const json& j, ReadContext& ctx) {
  if (j.is_object()) {
    if (j.size() != 1 || !j.contains("euler"))
      ctx.fail("expected a rotation [x, y, z, w] or {\"euler\": [x, y, z]}");
    ctx.push("euler");
    Vec3 degrees;
    Codec<Vec3>::write(degrees, j["euler"], ctx);
    ctx.pop();
    v = Quat::euler(degrees);
    return;
  }
  if (!j.is_array()) ctx.fail("expected a rotation [x, y, z, w] or {\"euler\": [x, y, z]}, got " + jsonTypeName(j));
  expectArray(j, 4, ctx);
  Quat q{element(j, 0, ctx), element(j, 1, ctx), element(j, 2, ctx), element(j, 3, ctx)};
  float lengthSquared = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
  if (!(lengthSquared > 1e-12f) || !std::isfinite(lengthSquared)) ctx.fail("a rotation cannot have length 0");
  v = q.normalized();
}

json Codec<Color>::read(const Color& v) { return json::array({v.r, v.g, v.b, v.a}); }
void Codec<Color>::write(Color& v, const json& j, ReadContext& ctx) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#';
    for (size_t i = 1; ok && i < s.size(); ++i) ok = std::isxdigit(static_cast<unsigned char>(s[i])) != 0;
    if (!ok) ctx.fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got " + quotedText(s));
    auto channel = [&](size_t at) { return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f; };
    v = Color{channel(1), channel(3), channel(5), s.size() == 9 ? channel(7) : 1.0f};
    return;
  }
  if (!j.is_array() || (j.size() != 3 && j.size() != 4))
    ctx.fail("expected a colour [r, g, b], [r, g, b, a] or \"#RRGGBB\", got " +
             (j.is_array() ? std::to_string(j.size()) + " numbers" : jsonTypeName(j)));
  v = Color{element(j, 0, ctx), element(j, 1, ctx), element(j, 2, ctx), j.size() == 4 ? element(j, 3, ctx) : 1.0f};
}

// ---- enums and records ------------------------------------------------------------

json enumToJson(std::type_index type, int value) {
  if (const EnumInfo* e = TypeRegistry::get().findEnum(type))
    if (const std::string* name = e->nameOf(value)) return *name;
  return value;  // a value without a name still reads back
}

int enumFromJson(std::type_index type, const json& j, ReadContext& ctx) {
  const EnumInfo* e = TypeRegistry::get().findEnum(type);
  if (!e) ctx.fail("enum " + enumTypeName(type) + " is not registered");
  if (j.is_string()) {
    const std::string name = j.get<std::string>();
    if (const int* v = e->valueOf(name)) return *v;
    std::string names;
    for (const auto& [n, v] : e->values) names += (names.empty() ? "" : ", ") + n;
    ctx.fail("unknown " + e->name + " value " + quotedText(name) + " (one of " + names + ")");
  }
  if (j.is_number() && ctx.allowEnumNumbers) {
    int v = 0;
    Codec<int>::write(v, j, ctx);
    if (!e->nameOf(v)) ctx.fail(std::to_string(v) + " is not a value of " + e->name);
    return v;
  }
  ctx.fail("expected a " + e->name + " name, got " + jsonTypeName(j));
}

json recordToJson(std::type_index type, const void* value) {
  const TypeInfo* t = TypeRegistry::get().find(type);
  if (!t) return nullptr;
  json out = json::object();
  for (const FieldInfo* f : t->allFields())
    if (!f->isStatic) out[f->name] = f->read(value);
  return out;
}

void recordFromJson(std::type_index type, void* value, const json& j, ReadContext& ctx) {
  const TypeInfo* t = TypeRegistry::get().find(type);
  if (!t) ctx.fail("type " + registeredName(type) + " is not registered");
  if (!j.is_object()) ctx.fail("expected an object (" + t->name + "), got " + jsonTypeName(j));
  for (auto it = j.begin(); it != j.end(); ++it) {
    ctx.push(it.key());
    const FieldInfo* f = t->field(it.key());
    if (!f || f->isStatic) ctx.fail("unknown field of " + t->name);
    f->write(value, it.value(), ctx);
    ctx.pop();
  }
}

}  // namespace rr
