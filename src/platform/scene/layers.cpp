/*
 * Answers layer questions from the current project, asked anew on each call.
 */
#include "scene/layers.h"

#include "scene/project.h"

namespace rr {

int Layers::nameToLayer(std::string_view name) { return Project::current().layer(name); }

std::string Layers::layerToName(int layer) { return Project::current().layerName(layer); }

uint32_t Layers::mask(std::initializer_list<std::string_view> names) {
  uint32_t bits = 0;
  // Layers 8 and 11 give 0x100 | 0x800 = 0x900.
  for (std::string_view n : names)
    if (int l = nameToLayer(n); l >= 0) bits |= 1u << l;
  return bits;
}

}  // namespace rr
