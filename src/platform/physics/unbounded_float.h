#pragma once
// Reflected float fields that may hold +-infinity (break forces, a drive's maximum force).
// JSON has no infinity, so files and traces spell it "Infinity" / "-Infinity"; plain
// numbers must be finite. Physics sources only.
#include <cmath>
#include <limits>
#include <string>

#include "scene/reflection.h"

namespace rr {

inline json unboundedToJson(float v) {
  if (std::isinf(v)) return v > 0 ? json("Infinity") : json("-Infinity");
  return v;
}

inline float unboundedFromJson(const json& j, ReadContext& ctx) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    if (s == "Infinity" || s == "inf") return std::numeric_limits<float>::infinity();
    if (s == "-Infinity" || s == "-inf") return -std::numeric_limits<float>::infinity();
    ctx.fail("expected a number or \"Infinity\", got \"" + s + "\"");
  }
  if (!j.is_number()) ctx.fail("expected a number or \"Infinity\", got " + jsonTypeName(j));
  const double d = j.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) ctx.fail("number is out of range");
  return static_cast<float>(d);
}

template <class T>
FieldInfo unboundedField(std::string name, float T::*member) {
  FieldInfo f{std::move(name), FieldKind::Float, {}, false, {}, {}};
  f.read = [member](const void* owner) { return unboundedToJson(static_cast<const T*>(owner)->*member); };
  f.write = [member](void* owner, const json& j, ReadContext& ctx) {
    static_cast<T*>(owner)->*member = unboundedFromJson(j, ctx);
  };
  return f;
}

// Adds the field to a type registered earlier in the same source file.
template <class T>
bool addUnboundedField(std::string name, float T::*member) {
  auto* info = const_cast<TypeInfo*>(TypeRegistry::get().find(typeid(T)));
  if (!info) return false;
  info->fields.push_back(unboundedField<T>(std::move(name), member));
  return true;
}

}  // namespace rr
