/*
 * Holds the checks and file reading shared by the clip and controller readers. The expect
 * functions return nothing: they report through ctx.fail, and callers read on as if the shape were
 * right.
 */
#include "animation/animation_data.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "scene/asset_ref.h"

namespace rr::animation_data {

void expectObject(const json& j, ReadContext& ctx, std::initializer_list<std::string_view> allowed,
                  std::string_view what) {
  if (!j.is_object()) ctx.fail("expected " + std::string(what) + ", got " + jsonTypeName(j));
  // A misspelt member is refused by name this way, where it would otherwise be ignored.
  for (auto it = j.begin(); it != j.end(); ++it)
    if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end()) {
      ctx.push(it.key());
      ctx.fail("unknown member");
    }
}

void expectArray(const json& j, ReadContext& ctx) {
  if (!j.is_array()) ctx.fail("expected an array, got " + jsonTypeName(j));
}

std::string numberText(float v) {
  // Stream formatting drops trailing zeros, where std::to_string would give 0.250000.
  std::ostringstream out;
  out << v;
  return out.str();
}


bool readAsset(const std::string& assetPath, std::string& text, std::string& error) {
  std::string file;
  // resolve is handed error to fill in; readFile has no such argument, so its message is made
  // below.
  if (!Assets::resolve(assetPath, file, error)) return false;
  if (!Assets::readFile(file, text)) {
    error = assetPath + ": cannot be read";
    return false;
  }
  return true;
}

}  // namespace rr::animation_data
