#include "scene/ref_handles.h"

#include <cstdio>

namespace rr {

namespace {
thread_local bool handleRefs = false;
}

RefHandleMode::RefHandleMode() : previous_(handleRefs) { handleRefs = true; }
RefHandleMode::~RefHandleMode() { handleRefs = previous_; }
bool RefHandleMode::on() { return handleRefs; }

std::string handleRefId(const Handled& target) {
  // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on "#" + to_string(...).
  std::string id = "#";
  id += std::to_string(target.handleSlot());
  id += '.';
  id += std::to_string(target.handleGeneration());
  return id;
}

Handled* lookupHandleRefId(const std::string& id) {
  unsigned slot = 0, generation = 0;
  char tail = 0;
  if (id.size() < 4 || id[0] != '#' || std::sscanf(id.c_str() + 1, "%u.%u%c", &slot, &generation, &tail) != 2)
    return nullptr;
  return Handled::lookup(slot, generation);
}

}  // namespace rr
