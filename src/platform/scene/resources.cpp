/*
 * Turns an extensionless resource path into a prefab reference once the file is known to exist.
 */
#include "scene/resources.h"

namespace rr {

AssetRef<Prefab> Resources::loadPrefab(const std::string& path) {
  std::string file = path + ".json";
  std::string error;
  if (path.empty() || !Assets::exists(file, error)) return {};
  return AssetRef<Prefab>(file);
}

}  // namespace rr
