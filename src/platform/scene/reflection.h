#pragma once
// Reflection tables: each component type, plain record and static class registers its
// name, its serialized fields and its bindable operations. Scene files, prefabs, UI
// bindings, animation events, delayed calls and the scenario runner all go through them.
//
//   RR_REFLECT(GameController) {
//     t.field("Player", &GameController::Player);
//     t.staticField("instance", &GameController::instance);
//     t.operation("Restart", &GameController::Restart);
//   }
//
// Values cross the tables as JSON (nlohmann::json): files are JSON, and the scenario
// runner reads and writes the same values.
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

#include "core/component.h"
#include "core/handle.h"
#include "core/math.h"
#include "core/object.h"
#include "scene/asset_ref.h"

namespace rr {

using json = nlohmann::json;

// A value that failed to load: `path` is the JSON path inside the file ("objects[2].name").
class DataError : public std::runtime_error {
 public:
  DataError(std::string path, const std::string& what)
      : std::runtime_error(what), path_(std::move(path)) {}
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

enum class FieldKind { Bool, Int, Float, Double, String, Vec2, Vec3, Quat, Color, Enum, ObjectRef, ComponentRef, Asset, Array, Record };

// Reading values: keeps the JSON path for messages and resolves references.
class ReadContext {
 public:
  // How a reference id becomes a target. Loaders defer (targets may come later in the
  // file); the scenario runner resolves at once.
  using Resolver = std::function<Handled*(const std::string& id, bool wantComponent, std::string& error)>;
  using Assign = std::function<bool(Handled*)>;  // false: the target has the wrong type

  explicit ReadContext(Resolver resolver = {}, bool deferReferences = false)
      : resolver_(std::move(resolver)), defer_(deferReferences) {}

  std::string path() const;
  void push(std::string_view member);
  void pushIndex(size_t index);
  void pop();
  [[noreturn]] void fail(const std::string& what) const { throw DataError(path(), what); }

  // Called by reference fields: `id` names an object or component.
  void reference(const std::string& id, bool wantComponent, const std::string& typeName, Assign assign);
  // Loaders call this once every object exists; throws DataError for dangling ids.
  void resolveDeferred();
  void setResolver(Resolver r) { resolver_ = std::move(r); }

  // Files name enum values; the scenario runner may also give their numbers.
  bool allowEnumNumbers = false;

 private:
  struct Deferred {
    std::string path, id, typeName;
    bool wantComponent;
    Assign assign;
  };
  std::vector<std::string> stack_;
  Resolver resolver_;
  bool defer_;
  std::vector<Deferred> deferred_;
};

struct FieldInfo {
  std::string name;
  FieldKind kind;
  std::string valueType;  // element, enum, record or referenced type name, where it has one
  bool isStatic = false;
  std::function<json(const void* owner)> read;
  std::function<void(void* owner, const json& value, ReadContext& ctx)> write;
};

enum class ArgKind { None, Int, Float, String, Object };
using Arg = std::variant<std::monostate, int, float, std::string, Ref<Object>>;

struct OperationInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  bool isStatic = false;
  std::function<void(void* owner, const Arg& arg)> call;
};

struct EnumInfo {
  std::string name;
  std::vector<std::pair<std::string, int>> values;
  const std::string* nameOf(int value) const;
  const int* valueOf(std::string_view name) const;
};

struct TypeInfo {
  std::string name;
  std::type_index type{typeid(void)};
  bool isComponent = false;
  bool isRecord = false;  // plain value type inside fields
  std::function<std::unique_ptr<Component>()> create;  // components only
  // Components only: `c` as this type, the owner pointer this type's fields and operations
  // take (not always the Component's address when a type has more than one base).
  std::function<void*(Component& c)> cast;
  std::type_index base{typeid(void)};
  std::vector<FieldInfo> fields;        // own fields; see allFields()
  std::vector<OperationInfo> operations;

  // Own and inherited fields (base first).
  std::vector<const FieldInfo*> allFields() const;
  const FieldInfo* field(std::string_view name) const;
  const OperationInfo* operation(std::string_view name) const;
  const TypeInfo* baseInfo() const;
  // The owner pointer that `f` (one of allFields()) or `op` takes on a component of this type.
  void* owner(const FieldInfo& f, Component& c) const;
  void* owner(const OperationInfo& op, Component& c) const;
};

class TypeRegistry {
 public:
  static TypeRegistry& get();

  const TypeInfo* find(std::string_view name) const;
  const TypeInfo* find(std::type_index type) const;
  const EnumInfo* findEnum(std::type_index type) const;
  const EnumInfo* findEnum(std::string_view name) const;
  // The most derived registered type of a live component.
  const TypeInfo* of(const Component& c) const;
  std::vector<const TypeInfo*> all() const;

  TypeInfo& add(TypeInfo info);
  void addEnum(std::type_index type, EnumInfo info);

  // Calls an operation by name on a component; false when the type has no such operation
  // or the argument does not fit. Failures thrown by the operation propagate.
  static bool call(Component& c, std::string_view operation, const Arg& arg = {});

 private:
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
  std::map<std::type_index, TypeInfo*> byType_;
  std::map<std::type_index, EnumInfo> enums_;
  std::map<std::string, std::type_index, std::less<>> enumNames_;
};

// ---- value codecs -------------------------------------------------------------------

template <class T, class = void>
struct Codec;  // defined below for every serializable field type

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};
template <class T>
struct IsRef<Registration<T>> : std::true_type {
  using Target = T;
};
template <class T>
struct IsAssetRef : std::false_type {};
template <class T>
struct IsAssetRef<AssetRef<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
  using Element = T;
};

std::string jsonTypeName(const json& v);
// An object or component reference as files and traces show it: the path of the object
// (for a component, of its object), or null.
json refToJson(const Handled* target);

#define RR_SIMPLE_CODEC(Type, Kind)                                  \
  template <>                                                        \
  struct Codec<Type> {                                               \
    static constexpr FieldKind kind = FieldKind::Kind;               \
    static std::string valueType() { return {}; }                    \
    static json read(const Type& v);                                 \
    static void write(Type& v, const json& j, ReadContext& ctx);     \
  };
RR_SIMPLE_CODEC(bool, Bool)
RR_SIMPLE_CODEC(int, Int)
RR_SIMPLE_CODEC(float, Float)
RR_SIMPLE_CODEC(double, Double)
RR_SIMPLE_CODEC(std::string, String)
RR_SIMPLE_CODEC(Vec2, Vec2)
RR_SIMPLE_CODEC(Vec3, Vec3)
RR_SIMPLE_CODEC(Quat, Quat)
RR_SIMPLE_CODEC(Color, Color)
#undef RR_SIMPLE_CODEC

// Enums: by name in files; a number is accepted where the scenario runner compares.
json enumToJson(std::type_index type, int value);
int enumFromJson(std::type_index type, const json& j, ReadContext& ctx);
std::string enumTypeName(std::type_index type);

template <class T>
struct Codec<T, std::enable_if_t<std::is_enum_v<T>>> {
  static constexpr FieldKind kind = FieldKind::Enum;
  static std::string valueType() { return enumTypeName(typeid(T)); }
  static json read(const T& v) { return enumToJson(typeid(T), static_cast<int>(v)); }
  static void write(T& v, const json& j, ReadContext& ctx) { v = static_cast<T>(enumFromJson(typeid(T), j, ctx)); }
};

std::string registeredName(std::type_index type);  // reflected name, or the C++ name

template <class T>
struct Codec<Ref<T>> {
  static constexpr bool isComponent = !std::is_same_v<T, Object>;
  static constexpr FieldKind kind = isComponent ? FieldKind::ComponentRef : FieldKind::ObjectRef;
  static std::string valueType() { return isComponent ? registeredName(typeid(T)) : "Object"; }
  static json read(const Ref<T>& v) {
    // The target itself, not its object: cloning maps component references one to one.
    if constexpr (isComponent) {
      T* t = v.get();
      return t ? refToJson(static_cast<const Component*>(t)) : json(nullptr);
    } else {
      return refToJson(v.get());
    }
  }
  static void write(Ref<T>& v, const json& j, ReadContext& ctx) {
    if (j.is_null()) {
      v = nullptr;
      return;
    }
    std::string id;
    if (j.is_string())
      id = j.get<std::string>();
    else if (j.is_object() && j.size() == 1 && j.contains("ref") && j["ref"].is_string())
      id = j["ref"].get<std::string>();
    else
      ctx.fail("expected a reference {\"ref\": ID} or null, got " + jsonTypeName(j));
    Ref<T>* slot = &v;
    ctx.reference(id, isComponent, valueType(), [slot](Handled* h) {
      T* t = nullptr;
      if constexpr (std::is_base_of_v<Handled, T>)
        t = dynamic_cast<T*>(h);
      else
        t = dynamic_cast<T*>(h);
      if (!t) return false;
      *slot = t;
      return true;
    });
  }
};

// Static registrations read and write like the handles they are.
template <class T>
struct Codec<Registration<T>> : Codec<Ref<T>> {};

template <class T>
struct Codec<AssetRef<T>> {
  static constexpr FieldKind kind = FieldKind::Asset;
  static std::string valueType() { return AssetRef<T>::kindName(); }
  static json read(const AssetRef<T>& v) { return v.path().empty() ? json(nullptr) : json(v.path()); }
  static void write(AssetRef<T>& v, const json& j, ReadContext& ctx) {
    if (j.is_null()) {
      v = AssetRef<T>();
      return;
    }
    if (!j.is_string()) ctx.fail("expected an asset path or null, got " + jsonTypeName(j));
    std::string error;
    if (!Assets::exists(j.get<std::string>(), error)) ctx.fail(error);
    v = AssetRef<T>(j.get<std::string>());
  }
};

template <class E>
struct Codec<std::vector<E>> {
  static constexpr FieldKind kind = FieldKind::Array;
  static std::string valueType() {
    if constexpr (requires { Codec<E>::valueType(); }) {
      std::string inner = Codec<E>::valueType();
      return inner.empty() ? std::string() : inner;
    } else {
      return {};
    }
  }
  static json read(const std::vector<E>& v) {
    json out = json::array();
    for (const E& e : v) out.push_back(Codec<E>::read(e));
    return out;
  }
  static void write(std::vector<E>& v, const json& j, ReadContext& ctx) {
    if (!j.is_array()) ctx.fail("expected an array, got " + jsonTypeName(j));
    // Sized once so that element addresses stay put for deferred references.
    v.clear();
    v.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      ctx.pushIndex(i);
      Codec<E>::write(v[i], j[i], ctx);
      ctx.pop();
    }
  }
};

json recordToJson(std::type_index type, const void* value);
void recordFromJson(std::type_index type, void* value, const json& j, ReadContext& ctx);

// Plain records: any other class type registered with RR_RECORD.
template <class T>
struct Codec<T, std::enable_if_t<std::is_class_v<T> && !IsRef<T>::value && !IsVector<T>::value &&
                                  !IsAssetRef<T>::value>> {
  static constexpr FieldKind kind = FieldKind::Record;
  static std::string valueType() { return registeredName(typeid(T)); }
  static json read(const T& v) { return recordToJson(typeid(T), &v); }
  static void write(T& v, const json& j, ReadContext& ctx) { recordFromJson(typeid(T), &v, j, ctx); }
};

// ---- registration -------------------------------------------------------------------

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class Base>
  TypeBuilder& base() {
    static_assert(std::is_base_of_v<Base, T>);
    info_.base = typeid(Base);
    return *this;
  }

  template <class V>
  TypeBuilder& field(std::string name, V T::*member) {
    FieldInfo f{std::move(name), Codec<V>::kind, Codec<V>::valueType(), false, {}, {}};
    f.read = [member](const void* owner) { return Codec<V>::read(static_cast<const T*>(owner)->*member); };
    f.write = [member](void* owner, const json& j, ReadContext& ctx) {
      Codec<V>::write(static_cast<T*>(owner)->*member, j, ctx);
    };
    info_.fields.push_back(std::move(f));
    return *this;
  }

  template <class V>
  TypeBuilder& staticField(std::string name, V* variable) {
    FieldInfo f{std::move(name), Codec<V>::kind, Codec<V>::valueType(), true, {}, {}};
    f.read = [variable](const void*) { return Codec<V>::read(*variable); };
    f.write = [variable](void*, const json& j, ReadContext& ctx) { Codec<V>::write(*variable, j, ctx); };
    info_.fields.push_back(std::move(f));
    return *this;
  }

  // A static value reached through a getter and a setter (store-backed properties).
  template <class V>
  TypeBuilder& staticProperty(std::string name, std::function<V()> get, std::function<void(V)> set) {
    FieldInfo f{std::move(name), Codec<V>::kind, Codec<V>::valueType(), true, {}, {}};
    f.read = [get](const void*) { return Codec<V>::read(get()); };
    f.write = [set](void*, const json& j, ReadContext& ctx) {
      V v{};
      Codec<V>::write(v, j, ctx);
      set(v);
    };
    info_.fields.push_back(std::move(f));
    return *this;
  }

  TypeBuilder& operation(std::string name, void (T::*fn)()) {
    return addOp(std::move(name), ArgKind::None, [fn](void* o, const Arg&) { (static_cast<T*>(o)->*fn)(); });
  }
  TypeBuilder& operation(std::string name, void (T::*fn)(int)) {
    return addOp(std::move(name), ArgKind::Int,
                 [fn](void* o, const Arg& a) { (static_cast<T*>(o)->*fn)(std::get<int>(a)); });
  }
  TypeBuilder& operation(std::string name, void (T::*fn)(float)) {
    return addOp(std::move(name), ArgKind::Float,
                 [fn](void* o, const Arg& a) { (static_cast<T*>(o)->*fn)(std::get<float>(a)); });
  }
  TypeBuilder& operation(std::string name, void (T::*fn)(std::string)) {
    return addOp(std::move(name), ArgKind::String,
                 [fn](void* o, const Arg& a) { (static_cast<T*>(o)->*fn)(std::get<std::string>(a)); });
  }
  TypeBuilder& operation(std::string name, void (T::*fn)(const std::string&)) {
    return addOp(std::move(name), ArgKind::String,
                 [fn](void* o, const Arg& a) { (static_cast<T*>(o)->*fn)(std::get<std::string>(a)); });
  }
  TypeBuilder& operation(std::string name, void (T::*fn)(Object*)) {
    return addOp(std::move(name), ArgKind::Object,
                 [fn](void* o, const Arg& a) { (static_cast<T*>(o)->*fn)(std::get<Ref<Object>>(a).get()); });
  }
  // Static operations: called with no owner.
  TypeBuilder& staticOperation(std::string name, std::function<void()> fn) {
    OperationInfo op{std::move(name), ArgKind::None, true, [fn](void*, const Arg&) { fn(); }};
    info_.operations.push_back(std::move(op));
    return *this;
  }

 private:
  TypeBuilder& addOp(std::string name, ArgKind kind, std::function<void(void*, const Arg&)> call) {
    info_.operations.push_back(OperationInfo{std::move(name), kind, false, std::move(call)});
    return *this;
  }
  TypeInfo& info_;
};

template <class T>
bool registerType(const char* name, void (*reflect)(TypeBuilder<T>&), bool record) {
  TypeInfo info;
  info.name = name;
  info.type = typeid(T);
  if constexpr (std::is_base_of_v<Component, T>) {
    info.isComponent = true;
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
      info.create = [] { return std::unique_ptr<Component>(new T()); };
    info.cast = [](Component& c) -> void* { return dynamic_cast<T*>(&c); };
  }
  info.isRecord = record;
  TypeInfo& stored = TypeRegistry::get().add(std::move(info));
  TypeBuilder<T> builder(stored);
  reflect(builder);
  return true;
}

template <class E>
bool registerEnum(const char* name, std::initializer_list<std::pair<const char*, E>> values) {
  EnumInfo info;
  info.name = name;
  for (auto& [n, v] : values) info.values.emplace_back(n, static_cast<int>(v));
  TypeRegistry::get().addEnum(typeid(E), std::move(info));
  return true;
}

}  // namespace rr

#define RR_REFLECT_IMPL(Type, Name, Record)                                                       \
  static void rrReflect_##Name(::rr::TypeBuilder<Type>& t);                                       \
  [[maybe_unused]] static const bool rrRegistered_##Name =                                        \
      ::rr::registerType<Type>(#Name, &rrReflect_##Name, Record);                                  \
  static void rrReflect_##Name([[maybe_unused]] ::rr::TypeBuilder<Type>& t)

// A component type or static class; the body fills `t`.
#define RR_REFLECT(Type) RR_REFLECT_IMPL(Type, Type, false)
// A plain record used inside fields.
#define RR_RECORD(Type) RR_REFLECT_IMPL(Type, Type, true)
// An enum, its values by name: RR_ENUM(NetworkType, {{"None", NetworkType::None}, ...}).
#define RR_ENUM(Type, ...) \
  [[maybe_unused]] static const bool rrEnum_##Type = ::rr::registerEnum<Type>(#Type, __VA_ARGS__)
