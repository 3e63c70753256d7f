/*
 * Turns a JSON file into a checked mesh and registers the loader for it. The loader reads and
 * parses the text, fromJson() checks the document's layout, and check() then tests the values. A
 * failure at any stage is logged with the file name and gives null.
 */
#include "physics/triangle_mesh.h"

#include <cmath>
#include <memory>

#include <nlohmann/json.hpp>

#include "core/log.h"
#include "net/json_reader.h"
#include "scene/asset_ref.h"

namespace rr {

// Stops at the first problem found. Empty lists pass, since zero is a multiple of three.
std::string TriangleMesh::check() const {
  if (triangles.size() % 3 != 0) return "triangles: expected three indices per triangle";
  for (size_t i = 0; i < vertices.size(); ++i) {
    const Vec3& v = vertices[i];
    if (!isFinite(v))
      return "vertices[" + std::to_string(i) + "]: not a finite point";
  }
  for (size_t i = 0; i < triangles.size(); ++i)
    if (triangles[i] < 0 || static_cast<size_t>(triangles[i]) >= vertices.size())
      return "triangles[" + std::to_string(i) + "]: no vertex " + std::to_string(triangles[i]);
  return {};
}

bool TriangleMesh::fromJson(const nlohmann::json& doc, TriangleMesh& out, std::string& error) {
  if (!doc.is_object() || !doc.contains("vertices") || !doc.contains("triangles")) {
    error = "expected an object with vertices and triangles";
    return false;
  }
  // Refusing unknown members makes a misspelt extra name show up as an error.
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "vertices" && it.key() != "triangles") {
      error = it.key() + ": unknown member";
      return false;
    }
  // Filled on the side, so `out` is untouched when anything fails.
  TriangleMesh mesh;
  const auto& vs = doc["vertices"];
  const auto& ts = doc["triangles"];
  if (!vs.is_array()) {
    error = "vertices: expected an array of [x, y, z]";
    return false;
  }
  if (!ts.is_array()) {
    error = "triangles: expected an array of vertex indices";
    return false;
  }
  for (size_t i = 0; i < vs.size(); ++i) {
    const auto& v = vs[i];
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
      error = "vertices[" + std::to_string(i) + "]: expected [x, y, z]";
      return false;
    }
    mesh.vertices.push_back({v[0].get<float>(), v[1].get<float>(), v[2].get<float>()});
  }
  for (size_t i = 0; i < ts.size(); ++i) {
    if (!ts[i].is_number_integer()) {
      error = "triangles[" + std::to_string(i) + "]: expected a vertex index";
      return false;
    }
    const int64_t n = ts[i].get<int64_t>();
    // Narrowing alone could turn a bad index into a good one: 4294967296 would become 0. As -1 it
    // is sure to be refused by check(), which then names -1 and not the number in the file.
    mesh.triangles.push_back(n < 0 || n > INT32_MAX ? -1 : static_cast<int>(n));
  }
  // Runs once both arrays are in, because index ranges depend on the vertex count.
  if (std::string e = mesh.check(); !e.empty()) {
    error = e;
    return false;
  }
  out = std::move(mesh);
  return true;
}

namespace {

// The constant exists so that its initialiser runs the registration during static initialisation.
const bool registeredTriangleMeshes = [] {
  Assets::registerLoader(typeid(TriangleMesh), [](const std::string& file) -> std::shared_ptr<void> {
    std::string text;
    if (!Assets::readFile(file, text)) {
      Log::error(file + ": cannot be read");
      return nullptr;
    }
    nlohmann::json doc;
    JsonReadProblem problem;
    if (!readJson(text, doc, problem)) {
      Log::error(file + ": " + problem.report());
      return nullptr;
    }
    auto mesh = std::make_shared<TriangleMesh>();
    std::string error;
    if (!TriangleMesh::fromJson(doc, *mesh, error)) {
      Log::error(file + ": " + error);
      return nullptr;
    }
    // The conversion to shared_ptr<void> keeps the original deleter, so the vectors are still
    // freed properly.
    return mesh;
  });
  return true;
}();

}  // namespace

}  // namespace rr
