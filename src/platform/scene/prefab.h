#pragma once
// An object template: a file with the shape of a scene file and exactly one root object.
// Referenced from fields as AssetRef<Prefab>; copies are made with instantiate().
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace rr {

class Prefab {
 public:
  static std::string assetKind() { return "prefab"; }

  // Reads and checks the outer shape of a prefab; the types and references inside are
  // checked when it is built. nullptr with `error` ("NAME: PATH: MESSAGE") when refused.
  static std::shared_ptr<Prefab> fromText(std::string_view text, const std::string& name, std::string& error);
  // Reads an asset path ("prefabs/Humanoid.json") without going through the asset cache.
  static std::shared_ptr<Prefab> load(const std::string& assetPath, std::string& error);

  // The name messages use: its asset path, or the name given to fromText.
  const std::string& name() const { return name_; }
  const nlohmann::json& document() const { return doc_; }

 private:
  std::string name_;
  nlohmann::json doc_;
};

}  // namespace rr
