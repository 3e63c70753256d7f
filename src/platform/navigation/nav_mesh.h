#pragma once
// The walkable surface of a level, built with Recast from triangles and searched with
// Detour. NavMeshData is one built mesh; NavMesh is the game-facing view of the mesh of
// the current scene (the one its NavMeshSurface baked), as Physics is of the world.
//
//   NavMeshHit hit;
//   if (NavMesh::samplePosition(point, hit, 3)) agent->setDestination(hit.position);
#include <memory>
#include <string>
#include <vector>

#include "core/math.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace rr {

// A point as Detour keeps it (three floats).
inline Vec3 fromDetour(const float* v) { return {v[0], v[1], v[2]}; }

// What a walker can use: its size, the step it climbs and the steepest slope it walks.
// The cells are the voxels Recast rasterises the level into.
struct NavMeshBuildSettings {
  float agentRadius = 0.5f;  // metres kept clear of walls
  float agentHeight = 2;     // clearance needed under ceilings
  float agentClimb = 0.4f;   // highest step walked up
  float agentSlope = 45;     // degrees
  float cellSize = 0.1f;     // horizontal voxel size, metres
  float cellHeight = 0.02f;  // vertical voxel size, metres

  // "" when usable, else what is wrong.
  std::string check() const;
};

// Triangles in world space: three vertex indices per triangle. Runs of triangles that
// close a convex solid (a box, a sphere) are marked as solids: Recast rasterises surfaces
// only, so without the mark the hollow inside a tall box would be floor to walk on.
struct NavMeshGeometry {
  struct Solid {
    int firstTriangle = 0;
    int triangleCount = 0;
  };
  std::vector<Vec3> vertices;
  std::vector<int> triangles;
  std::vector<Solid> solids;

  void addTriangle(Vec3 a, Vec3 b, Vec3 c);
  int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
  // The triangles added since `firstTriangle` close a convex solid.
  void markSolid(int firstTriangle);
  bool empty() const { return triangles.empty(); }
};

struct NavMeshHit {
  Vec3 position;         // the point on the mesh; the source point when nothing was found
  float distance = 0;    // from the source point; infinite when nothing was found
  bool hit = false;
};

enum class NavMeshPathStatus { Complete, Partial, Invalid };

// The corners of a walk from a start to an end point, both on the mesh.
struct NavMeshPath {
  std::vector<Vec3> corners;
  NavMeshPathStatus status = NavMeshPathStatus::Invalid;
  float length() const;
};

class NavMeshData {
 public:
  ~NavMeshData();
  NavMeshData(const NavMeshData&) = delete;
  NavMeshData& operator=(const NavMeshData&) = delete;

  // Null with `error` when the settings are unusable or nothing in `geometry` is walkable.
  // The last few meshes are kept by what they were built from, so building one of them
  // again (a scene loaded again) loads the kept mesh instead of baking: the same mesh.
  static std::unique_ptr<NavMeshData> build(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings,
                                            std::string& error);
  // Drops the kept meshes, so the next build bakes (what a benchmark of the bake wants).
  static void forgetBaked();

  const NavMeshBuildSettings& settings() const { return settings_; }
  int polygonCount() const { return polygons_; }

  // The nearest mesh point within `maxDistance` of `source` (a sphere, not a box).
  bool samplePosition(Vec3 source, float maxDistance, NavMeshHit& hit) const;
  // The nearest mesh point inside the box `center` +- `halfExtents`; false when there is none.
  bool nearestInBox(Vec3 center, Vec3 halfExtents, Vec3& point) const;
  // A path from the mesh point nearest `from` to the one nearest `to`, around what blocks
  // the way. Partial when `to` cannot be reached: it then ends as close as it gets.
  bool calculatePath(Vec3 from, Vec3 to, NavMeshPath& path) const;

  // For the crowd that walks this mesh.
  dtNavMesh* detourMesh() const { return mesh_; }
  dtNavMeshQuery* detourQuery() const { return query_; }
  // How far around a point the ends of a path are looked for.
  Vec3 searchExtents() const;

 private:
  NavMeshData() = default;
  // A mesh from a tile that dtCreateNavMeshData made.
  static std::unique_ptr<NavMeshData> fromTile(const std::vector<unsigned char>& tile, int polygons,
                                               const NavMeshBuildSettings& settings, std::string& error);

  NavMeshBuildSettings settings_;
  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  int polygons_ = 0;
};

// The current scene's mesh. Without one nothing is found.
class NavMesh {
 public:
  static const NavMeshData* current();
  static bool samplePosition(Vec3 source, NavMeshHit& hit, float maxDistance);
  static bool calculatePath(Vec3 from, Vec3 to, NavMeshPath& path);
};

}  // namespace rr
