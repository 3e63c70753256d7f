#pragma once
// Object templates reached by a resource path without extension: "levels/3" is the prefab
// file assets/levels/3.json. The game builds its mode-2 levels from these.
#include <string>

#include "scene/asset_ref.h"
#include "scene/prefab.h"

namespace rr {

class Resources {
 public:
  Resources() = delete;

  // The template at `path`; empty when no such file exists (nothing is logged: a missing
  // resource is an answer, not a failure). A file that is there but does not load reads as
  // empty through get(), with the loader's error logged.
  static AssetRef<Prefab> loadPrefab(const std::string& path);
};

}  // namespace rr
