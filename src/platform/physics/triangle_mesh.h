#pragma once
// A triangle mesh asset for static mesh colliders: a JSON file under assets/
//   {"vertices": [[x, y, z], ...], "triangles": [i0, i1, i2, ...]}
// loaded through AssetRef<TriangleMesh> ("meshes/ramp.json").
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/math.h"

namespace rr {

struct TriangleMesh {
  std::vector<Vec3> vertices;
  std::vector<int> triangles;  // three vertex indices per triangle

  static std::string assetKind() { return "TriangleMesh"; }
  // False with `error` set when the document is malformed or an index is out of range.
  static bool fromJson(const nlohmann::json& doc, TriangleMesh& out, std::string& error);
  // Checks counts and index ranges; "" when usable.
  std::string check() const;
};

}  // namespace rr
