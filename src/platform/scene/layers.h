#pragma once
// Layer names and numbers of the current project, and layer masks built from names.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace rr {

class Layers {
 public:
  static constexpr int kCount = 32;
  static int nameToLayer(std::string_view name);  // -1 for an unknown name
  static std::string layerToName(int layer);      // "" for an unnamed layer
  // Bits of the named layers; unknown names add nothing.
  static uint32_t mask(std::initializer_list<std::string_view> names);
};

}  // namespace rr
