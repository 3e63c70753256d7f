#pragma once
// Reading helpers shared by the clip and controller files. Internal to the animation
// folder: it pulls in the JSON library, so only its sources include it.
#include <initializer_list>
#include <string>
#include <string_view>

#include "scene/reflection.h"

namespace rr::animation_data {

// Fails unless `j` is an object whose members are all in `allowed`.
void expectObject(const json& j, ReadContext& ctx, std::initializer_list<std::string_view> allowed,
                  std::string_view what);
void expectArray(const json& j, ReadContext& ctx);

// A member read through the field codecs, with the JSON path kept for messages.
template <class T>
T required(const json& j, const char* name, ReadContext& ctx) {
  if (!j.contains(name)) ctx.fail(std::string("missing \"") + name + "\"");
  T value{};
  ctx.push(name);
  Codec<T>::write(value, j[name], ctx);
  ctx.pop();
  return value;
}

template <class T>
T optional(const json& j, const char* name, T fallback, ReadContext& ctx) {
  if (!j.contains(name)) return fallback;
  return required<T>(j, name, ctx);
}

// A number as messages show it: 1, 0.25.
std::string numberText(float v);

// Resolves and reads an asset path; false with `error` naming the path.
bool readAsset(const std::string& assetPath, std::string& text, std::string& error);

}  // namespace rr::animation_data
