/*
 * Bakes triangles into a Detour navigation mesh with Recast and answers nearest-point and path
 * queries on it. A build checks its input, looks for an identical earlier bake in a cache guarded
 * by a mutex, and otherwise runs the Recast stages, each feeding the next, down to one tile of
 * bytes. Those bytes, fresh or cached, are then copied into a mesh with a query object of its own.
 * The static NavMesh functions forward to the mesh of the active surface and report failure when
 * there is none.
 */
#include "navigation/nav_mesh.h"

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <utility>
#include <vector>

#include "navigation/nav_mesh_surface.h"

namespace rr {

namespace {

constexpr unsigned short kWalkFlag = 1;  // every polygon: the default filter needs a flag set
constexpr int kMaxVertsPerPoly = 6;
constexpr int kMaxGridCells = 4096;      // per side; a bigger grid is a scene or settings mistake
// A route through more polygons than this is cut short; its last polygon is then not the goal's,
// so calculatePath reports it as partial.
constexpr int kMaxPathPolys = 512;
constexpr int kMaxCorners = 256;

// Recast's intermediate results, freed however the build ends.
struct Scratch {
  rcHeightfield* solid = nullptr;
  rcCompactHeightfield* compact = nullptr;
  rcContourSet* contours = nullptr;
  rcPolyMesh* polys = nullptr;
  rcPolyMeshDetail* detail = nullptr;
  ~Scratch() {
    release(solid);
    release(compact);
    release(contours);
    release(polys);
    release(detail);
  }
  // The exchange nulls the caller's pointer, so a stage dropped early in build is not freed again
  // by the destructor, which then passes null.
  static void release(rcHeightfield*& p) { rcFreeHeightField(std::exchange(p, nullptr)); }
  static void release(rcCompactHeightfield*& p) { rcFreeCompactHeightfield(std::exchange(p, nullptr)); }
  static void release(rcContourSet*& p) { rcFreeContourSet(std::exchange(p, nullptr)); }
  static void release(rcPolyMesh*& p) { rcFreePolyMesh(std::exchange(p, nullptr)); }
  static void release(rcPolyMeshDetail*& p) { rcFreePolyMeshDetail(std::exchange(p, nullptr)); }
};

// Infinity would pass the comparison alone, so finiteness is tested as well.
bool positive(float v) { return std::isfinite(v) && v > 0; }

// Gathers every polygon a box touches.
class Collect : public dtPolyQuery {
 public:
  std::vector<dtPolyRef> refs;
  // Detour may hand the polygons over in several batches, so each call appends.
  void process(const dtMeshTile*, dtPoly**, dtPolyRef* polys, int count) override {
    refs.insert(refs.end(), polys, polys + count);
  }
};

// A triangle's shadow on the ground, with the terms of its barycentric coordinates that
// do not depend on the point: worked out once per triangle rather than once per cell.
struct Shadow {
  // The paired names are differences of corner coordinates: bzcz is b.z - c.z, cxbx is c.x - b.x,
  // and so on. d is twice the signed area of the shadow, and ay, by and cy are the corner heights.
  float bzcz, cxbx, czaz, axcx, cx, cz, d, ay, by, cy;
};

// The triangles of a solid that can be seen from above; those seen edge-on never hold a
// vertical line's entry or exit.
void shadowsOf(const NavMeshGeometry& g, const NavMeshGeometry::Solid& solid, std::vector<Shadow>& out) {
  out.clear();
  for (int t = solid.firstTriangle; t < solid.firstTriangle + solid.triangleCount; ++t) {
    const Vec3 a = g.vertices[g.triangles[t * 3]], b = g.vertices[g.triangles[t * 3 + 1]],
               c = g.vertices[g.triangles[t * 3 + 2]];
    const float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
    // d is near 0 for a vertical or degenerate triangle, and verticalSpan divides by it.
    if (std::fabs(d) < 1e-12f) continue;
    // The order must match the fields of Shadow: they are all floats, so a swap would still
    // compile.
    out.push_back({b.z - c.z, c.x - b.x, c.z - a.z, a.x - c.x, c.x, c.z, d, a.y, b.y, c.y});
  }
}

// Where a vertical line through (x, z) enters and leaves a closed convex solid.
bool verticalSpan(const std::vector<Shadow>& shadows, float x, float z, float& low, float& high) {
  bool any = false;
  for (const Shadow& s : shadows) {
    // Barycentric coordinates of (x, z) in the triangle's shadow on the ground.
    const float u = (s.bzcz * (x - s.cx) + s.cxbx * (z - s.cz)) / s.d;
    const float v = (s.czaz * (x - s.cx) + s.axcx * (z - s.cz)) / s.d;
    // Points on an edge count as inside, so a line through the seam of two triangles is not lost.
    // Both then give the same height, which changes neither minimum nor maximum.
    if (u < 0 || v < 0 || u + v > 1) continue;
    const float y = u * s.ay + v * s.by + (1 - u - v) * s.cy;
    low = any ? std::min(low, y) : y;
    high = any ? std::max(high, y) : y;
    any = true;
  }
  // A convex solid is crossed in one stretch, so the lowest and highest hits are its entry and
  // exit. A line that only grazes it has no height and gives no span.
  return any && high > low;
}

// Fills each solid's inside with unwalkable spans up to just under its top surface, whose
// own spans (and their walkable flags) the triangles already put there.
bool fillSolids(rcContext* ctx, const NavMeshGeometry& g, const rcConfig& cfg, rcHeightfield& hf) {
  std::vector<Shadow> shadows;
  // The triangles mark only a shell. Without this fill the space inside a large box would count as
  // open, and its flat bottom face could become walkable ground.
  for (const NavMeshGeometry::Solid& solid : g.solids) {
    Vec3 lo = g.vertices[g.triangles[solid.firstTriangle * 3]], hi = lo;
    for (int i = solid.firstTriangle * 3; i < (solid.firstTriangle + solid.triangleCount) * 3; ++i) {
      const Vec3 v = g.vertices[g.triangles[i]];
      lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
      hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    shadowsOf(g, solid, shadows);
    if (shadows.empty()) continue;
    const int x0 = std::max(0, static_cast<int>(std::floor((lo.x - cfg.bmin[0]) / cfg.cs)));
    // A vertex on the upper bound can floor to width, one past the last column, hence the clamp.
    const int x1 = std::min(cfg.width - 1, static_cast<int>(std::floor((hi.x - cfg.bmin[0]) / cfg.cs)));
    const int z0 = std::max(0, static_cast<int>(std::floor((lo.z - cfg.bmin[2]) / cfg.cs)));
    const int z1 = std::min(cfg.height - 1, static_cast<int>(std::floor((hi.z - cfg.bmin[2]) / cfg.cs)));
    for (int cz = z0; cz <= z1; ++cz)
      for (int cx = x0; cx <= x1; ++cx) {
        // The line is tested at the middle of the cell: with a cell size of 0.5, column 2 is
        // sampled 1.25 from the bound. A solid that covers no cell's middle gets no fill.
        const float x = cfg.bmin[0] + (static_cast<float>(cx) + 0.5f) * cfg.cs;
        const float z = cfg.bmin[2] + (static_cast<float>(cz) + 0.5f) * cfg.cs;
        float low = 0, high = 0;
        if (!verticalSpan(shadows, x, z, low, high)) continue;
        const int smin = std::max(0, static_cast<int>(std::floor((low - cfg.bmin[1]) / cfg.ch)));
        // With a cell height of 0.25, a solid from 0 to 1.1 above the bound gives 0 to 4, which
        // stops below the cell holding the top surface.
        const int smax = static_cast<int>(std::floor((high - cfg.bmin[1]) / cfg.ch));
        if (smax <= smin) continue;
        // When Recast merges touching spans whose tops are within the last argument of each other,
        // it keeps the higher area id. RC_NULL_AREA is the lowest, so a walkable top stays
        // walkable.
        if (!rcAddSpan(ctx, hf, cx, cz, static_cast<unsigned short>(smin), static_cast<unsigned short>(smax),
                       RC_NULL_AREA, 1))
          return false;
      }
  }
  return true;
}

}  // namespace

// Gives the first problem found, or an empty string when the settings can be used; build passes
// the text on as its error.
std::string NavMeshBuildSettings::check() const {
  if (!positive(agentRadius)) return "agentRadius must be above 0";
  if (!positive(agentHeight)) return "agentHeight must be above 0";
  if (!std::isfinite(agentClimb) || agentClimb < 0) return "agentClimb must be 0 or more";
  // At 90 the cosine that build compares against drops to about 0, and even walls would count as
  // floor.
  if (!std::isfinite(agentSlope) || agentSlope < 0 || agentSlope >= 90) return "agentSlope must be from 0 to below 90";
  if (!positive(cellSize)) return "cellSize must be above 0";
  if (!positive(cellHeight)) return "cellHeight must be above 0";
  return {};
}

void NavMeshGeometry::addTriangle(Vec3 a, Vec3 b, Vec3 c) {
  // Taken before the corners go in. Triangles share no vertices here: the third one added to an
  // empty geometry uses 6, 7 and 8.
  const int first = static_cast<int>(vertices.size());
  vertices.push_back(a);
  vertices.push_back(b);
  vertices.push_back(c);
  triangles.insert(triangles.end(), {first, first + 1, first + 2});
}

// Call it after the solid's triangles are added, with the triangle count from before them: 24 then
// and 36 now records 12 triangles from 24 on. They must form one closed convex shape, as
// verticalSpan relies on that.
void NavMeshGeometry::markSolid(int firstTriangle) {
  const int count = triangleCount() - firstTriangle;
  if (firstTriangle >= 0 && count > 0) solids.push_back({firstTriangle, count});
}

float NavMeshPath::length() const {
  float total = 0;
  // Starting at the second corner makes a path of no corners or one corner 0 long.
  for (size_t i = 1; i < corners.size(); ++i) total += distance(corners[i - 1], corners[i]);
  return total;
}

NavMeshData::~NavMeshData() {
  // The query points into the mesh, so it goes first. Freeing the mesh also frees its tile, which
  // was added with DT_TILE_FREE_DATA.
  dtFreeNavMeshQuery(query_);
  dtFreeNavMesh(mesh_);
}

namespace {

// The last meshes built, by exactly what they were built from: a scene loaded again (a
// restart, the next level, a return to the tutorial) walks the same mesh without baking it
// again. Recast gives the same tile for the same input, so a kept one is what a bake gives.
struct Baked {
  // A full copy of the input rather than a hash, so a match is exact.
  NavMeshGeometry geometry;
  NavMeshBuildSettings settings;
  std::vector<unsigned char> tile;  // as dtCreateNavMeshData made it, before Detour links it
  int polygons = 0;
};
constexpr size_t kBakedKept = 4;

struct BakedCache {
  std::mutex mutex;
  // Read or changed only with the mutex held.
  std::vector<Baked> kept;  // the most recent first
};

BakedCache& baked() {
  // Made on first use; the language makes that initialisation safe between threads.
  static BakedCache cache;
  return cache;
}

template <typename T>
bool sameBits(const std::vector<T>& a, const std::vector<T>& b) {
  // An empty vector may have a null data pointer, which memcmp must not be given even for 0 bytes.
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// Bit for bit, so that -0 and 0 (which Recast may carry into the tile) are told apart.
bool sameInput(const Baked& b, const NavMeshGeometry& g, const NavMeshBuildSettings& s) {
  // A new setting that affects the bake has to join both lists, or a mesh baked with another value
  // of it would be taken as a match.
  const float mine[] = {b.settings.agentRadius, b.settings.agentHeight, b.settings.agentClimb,
                        b.settings.agentSlope,  b.settings.cellSize,    b.settings.cellHeight};
  const float theirs[] = {s.agentRadius, s.agentHeight, s.agentClimb, s.agentSlope, s.cellSize, s.cellHeight};
  return std::memcmp(mine, theirs, sizeof mine) == 0 && sameBits(b.geometry.vertices, g.vertices) &&
         sameBits(b.geometry.triangles, g.triangles) && sameBits(b.geometry.solids, g.solids);
}

}  // namespace

void NavMeshData::forgetBaked() {
  BakedCache& cache = baked();
  std::lock_guard lock(cache.mutex);
  // Meshes already handed out are not affected, since each holds its own copy of the tile.
  cache.kept.clear();
}

std::unique_ptr<NavMeshData> NavMeshData::fromTile(const std::vector<unsigned char>& tile, int polygons,
                                                   const NavMeshBuildSettings& settings, std::string& error) {
  // Detour links the tile in place and frees it with the mesh: it gets a copy of its own.
  auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(tile.size()), DT_ALLOC_PERM));
  if (!data) {
    error = "out of memory loading the mesh";
    return nullptr;
  }
  std::memcpy(data, tile.data(), tile.size());
  std::unique_ptr<NavMeshData> out(new NavMeshData());
  out->settings_ = settings;
  out->polygons_ = polygons;
  out->mesh_ = dtAllocNavMesh();
  if (!out->mesh_ || dtStatusFailed(out->mesh_->init(data, static_cast<int>(tile.size()), DT_TILE_FREE_DATA))) {
    dtFree(data);  // the mesh owns the data only once its tile is in
    error = "Detour could not load the mesh";
    return nullptr;
  }
  out->query_ = dtAllocNavMeshQuery();
  // 2048 is the size of the search's node pool. A search that runs out of nodes gives its best
  // route so far, which calculatePath reports as partial.
  if (!out->query_ || dtStatusFailed(out->query_->init(out->mesh_, 2048))) {
    // The mesh owns the data by now, so dropping out frees both; a dtFree here would free the data
    // twice.
    error = "Detour could not make a query";
    return nullptr;
  }
  return out;
}

std::unique_ptr<NavMeshData> NavMeshData::build(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings,
                                                std::string& error) {
  if (std::string bad = settings.check(); !bad.empty()) {
    error = bad;
    return nullptr;
  }
  const size_t triangleCount = geometry.triangles.size() / 3;
  // Everything below, the Recast calls included, indexes the vertices without checking again.
  for (int index : geometry.triangles)
    if (index < 0 || static_cast<size_t>(index) >= geometry.vertices.size()) {
      error = "a triangle names a vertex that does not exist";
      return nullptr;
    }
  // The sum is done in size_t, so two large ints cannot overflow and slip past the limit.
  for (const NavMeshGeometry::Solid& solid : geometry.solids)
    if (solid.firstTriangle < 0 || solid.triangleCount <= 0 ||
        static_cast<size_t>(solid.firstTriangle) + static_cast<size_t>(solid.triangleCount) > triangleCount) {
      error = "a solid names triangles that do not exist";
      return nullptr;
    }
  if (triangleCount == 0) {
    error = "no static colliders to walk on";
    return nullptr;
  }
  std::vector<float> verts;
  verts.reserve(geometry.vertices.size() * 3);
  for (const Vec3& v : geometry.vertices) {
    if (!isFinite(v)) {
      error = "a vertex is not a finite point";
      return nullptr;
    }
    verts.insert(verts.end(), {v.x, v.y, v.z});
  }
  {
    BakedCache& cache = baked();
    // Held for the lookup and the load but not for the bake, so a slow bake blocks nobody. Two
    // threads with the same new input can therefore both bake it; the equal entries do no harm, as
    // the lookup takes the first.
    std::lock_guard lock(cache.mutex);
    for (auto it = cache.kept.begin(); it != cache.kept.end(); ++it)
      if (sameInput(*it, geometry, settings)) {
        // Moves the match to the front and shifts those before it back by one: A B C with a match
        // on C becomes C A B. The last entry is thus the one unused for longest.
        std::rotate(cache.kept.begin(), it, it + 1);
        return fromTile(cache.kept.front().tile, cache.kept.front().polygons, settings, error);
      }
  }

  // Walkable triangles are those flat enough either way up: a box's faces come in both
  // windings depending on the object's scale, and a floor seen from below is still a floor.
  const float minUp = std::cos(settings.agentSlope * kDeg2Rad);
  std::vector<unsigned char> areas(triangleCount, RC_NULL_AREA);
  for (size_t t = 0; t < triangleCount; ++t) {
    const Vec3 a = geometry.vertices[geometry.triangles[t * 3]];
    const Vec3 b = geometry.vertices[geometry.triangles[t * 3 + 1]];
    const Vec3 c = geometry.vertices[geometry.triangles[t * 3 + 2]];
    const Vec3 n = cross(b - a, c - a);
    const float len = n.length();
    // The normal's vertical share is the cosine of the slope. For an agentSlope of 45 the limit is
    // about 0.707: a 30 degree ramp gives 0.866 and passes, a 60 degree one gives 0.5 and does
    // not. The length test keeps degenerate triangles out of the division.
    if (len > 1e-12f && std::fabs(n.y) / len >= minUp) areas[t] = RC_WALKABLE_AREA;
  }

  rcConfig cfg{};
  cfg.cs = settings.cellSize;
  cfg.ch = settings.cellHeight;
  cfg.walkableSlopeAngle = settings.agentSlope;
  // Height and radius round up and climb rounds down, so rounding errs towards less walkable
  // ground. With cells 0.25 high, a height of 1.9 becomes 8 cells and a climb of 0.4 becomes 1.
  cfg.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(settings.agentClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cfg.cs));
  // 12 world units turned into cells: 48 at a cell size of 0.25.
  cfg.maxEdgeLen = static_cast<int>(12 / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  // Counted in cells, not world units: at a cell size of 0.25, 64 cells are 4 square units.
  // Isolated patches smaller than that are dropped, and regions below mergeRegionArea are joined
  // to a neighbour where possible.
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = kMaxVertsPerPoly;
  cfg.detailSampleDist = cfg.cs * 6;
  cfg.detailSampleMaxError = cfg.ch;
  rcCalcBounds(verts.data(), static_cast<int>(geometry.vertices.size()), cfg.bmin, cfg.bmax);
  cfg.bmax[1] += settings.agentHeight;  // room to stand on the highest surface
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  // Checked before the heightfield is allocated, as its memory grows with width times height. At a
  // cell size of 0.25 the limit is 1024 units a side.
  if (cfg.width > kMaxGridCells || cfg.height > kMaxGridCells) {
    error = "the level is " + std::to_string(cfg.width) + " x " + std::to_string(cfg.height) +
            " cells, more than " + std::to_string(kMaxGridCells) + " a side: use bigger cells";
    return nullptr;
  }
  if ((cfg.bmax[1] - cfg.bmin[1]) / cfg.ch > 0xffff / 2) {
    error = "the level is too tall for the cell height";
    return nullptr;
  }

  // False turns off Recast's logging and timers, so the error texts set here are the only report.
  rcContext ctx(false);
  Scratch s;
  s.solid = rcAllocHeightfield();
  if (!s.solid || !rcCreateHeightfield(&ctx, *s.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch) ||
      !rcRasterizeTriangles(&ctx, verts.data(), static_cast<int>(geometry.vertices.size()), geometry.triangles.data(),
                            areas.data(), static_cast<int>(triangleCount), *s.solid, cfg.walkableClimb)) {
    error = "out of memory rasterising the level";
    return nullptr;
  }
  // Has to follow the rasterising, whose walkable tops it merges with, and come before the
  // filters, which judge headroom by the gaps between spans.
  if (!fillSolids(&ctx, geometry, cfg, *s.solid)) {
    error = "out of memory rasterising the level";
    return nullptr;
  }
  // This filter can make a span walkable, such as a low kerb beside walkable ground. The two after
  // it only take walkability away, so they must run later to have the last word.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *s.solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *s.solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *s.solid);

  // Each stage is freed once the next is built: a long course level's heightfield is
  // megabytes, and holding every stage at once made the bake the peak of the scene's load.
  const auto failed = [&error] {
    error = "Recast could not build the mesh";
    return nullptr;
  };
  s.compact = rcAllocCompactHeightfield();
  if (!s.compact || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *s.solid, *s.compact))
    return failed();
  s.release(s.solid);
  s.contours = rcAllocContourSet();
  // Erosion pulls the walkable area back from walls and ledges by the agent's radius, so queries
  // can treat the agent as a point. The distance field and the regions are worked out from the
  // eroded area, hence the order.
  if (!s.contours || !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *s.compact) ||
      !rcBuildDistanceField(&ctx, *s.compact) ||
      !rcBuildRegions(&ctx, *s.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea) ||
      !rcBuildContours(&ctx, *s.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *s.contours))
    return failed();
  s.polys = rcAllocPolyMesh();
  if (!s.polys || !rcBuildPolyMesh(&ctx, *s.contours, cfg.maxVertsPerPoly, *s.polys)) return failed();
  // Only the contours can go yet: the detail mesh still samples its heights from the compact
  // field.
  s.release(s.contours);
  s.detail = rcAllocPolyMeshDetail();
  if (!s.detail ||
      !rcBuildPolyMeshDetail(&ctx, *s.polys, *s.compact, cfg.detailSampleDist, cfg.detailSampleMaxError, *s.detail))
    return failed();
  s.release(s.compact);
  // Recast counts an empty mesh as success, for example when every surface is too steep or erosion
  // leaves nothing.
  if (s.polys->npolys == 0) {
    error = "nothing in the level is walkable for an agent of this size";
    return nullptr;
  }
  // Polygons refer to vertices by 16-bit index with 0xffff reserved, so Detour would refuse this
  // mesh with a less telling error.
  if (s.polys->nverts >= 0xffff) {
    error = "the mesh has too many vertices";
    return nullptr;
  }
  for (int i = 0; i < s.polys->npolys; ++i) {
    s.polys->flags[i] = kWalkFlag;
    // With a single area id and the default filter's equal costs, the cheapest route is simply the
    // shortest.
    s.polys->areas[i] = 0;
  }

  dtNavMeshCreateParams params{};
  params.verts = s.polys->verts;
  params.vertCount = s.polys->nverts;
  params.polys = s.polys->polys;
  params.polyAreas = s.polys->areas;
  params.polyFlags = s.polys->flags;
  params.polyCount = s.polys->npolys;
  params.nvp = s.polys->nvp;
  params.detailMeshes = s.detail->meshes;
  params.detailVerts = s.detail->verts;
  params.detailVertsCount = s.detail->nverts;
  params.detailTris = s.detail->tris;
  params.detailTriCount = s.detail->ntris;
  // These three are in world units, unlike the cell counts of the same names in cfg.
  params.walkableHeight = settings.agentHeight;
  params.walkableRadius = settings.agentRadius;
  params.walkableClimb = settings.agentClimb;
  rcVcopy(params.bmin, s.polys->bmin);
  rcVcopy(params.bmax, s.polys->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  // Lets Detour find the polygons in a box through a tree instead of testing each one, which both
  // nearest-point and area queries use.
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size)) {
    error = "Detour could not build the mesh data";
    return nullptr;
  }

  // Copies the bytes out so that Detour's buffer can be freed at once. The copy stays unlinked,
  // because fromTile links one of its own.
  Baked fresh{geometry, settings, std::vector<unsigned char>(data, data + size), s.polys->npolys};
  dtFree(data);
  std::unique_ptr<NavMeshData> out = fromTile(fresh.tile, fresh.polygons, settings, error);
  // Returning before the insert keeps a tile that Detour could not load out of the cache.
  if (!out) return nullptr;
  BakedCache& cache = baked();
  std::lock_guard lock(cache.mutex);
  cache.kept.insert(cache.kept.begin(), std::move(fresh));
  // One entry goes in per bake, so dropping one is enough to hold the limit.
  if (cache.kept.size() > kBakedKept) cache.kept.pop_back();
  return out;
}

Vec3 NavMeshData::searchExtents() const {
  // Half the width of the search box: a radius of 0.3 gives the minimum of 1, a radius of 0.8
  // gives 1.6. The box reaches one agent height both up and down.
  const float side = std::max(settings_.agentRadius * 2, 1.0f);
  return {side, settings_.agentHeight, side};
}

bool NavMeshData::nearestInBox(Vec3 center, Vec3 halfExtents, Vec3& point) const {
  const float c[3] = {center.x, center.y, center.z};
  const float e[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
  dtQueryFilter filter;
  dtPolyRef ref = 0;
  float nearest[3];
  // Detour reports success with a ref of 0 when the box holds no polygon, so the status alone is
  // not enough.
  if (dtStatusFailed(query_->findNearestPoly(c, e, &filter, &ref, nearest)) || !ref) return false;
  point = fromDetour(nearest);
  return true;
}

bool NavMeshData::samplePosition(Vec3 source, float maxDistance, NavMeshHit& hit) const {
  // Filled in before any return, so a miss gives the source point and an infinite distance. The
  // infinity also lets the first candidate win the comparison below.
  hit = NavMeshHit{source, std::numeric_limits<float>::infinity(), false};
  if (!std::isfinite(maxDistance) || maxDistance < 0 || !std::isfinite(source.x) || !std::isfinite(source.y) ||
      !std::isfinite(source.z))
    return false;
  const float c[3] = {source.x, source.y, source.z};
  // The cube around the search sphere. Its corners reach further than maxDistance, so a candidate
  // still has to pass the distance test: with 2, a point 1.5 off in both x and y is in the cube
  // but about 2.12 away, and is refused.
  const float e[3] = {maxDistance, maxDistance, maxDistance};
  dtQueryFilter filter;
  Collect found;
  query_->queryPolygons(c, e, &filter, &found);
  // The box finds candidates; the nearest of their closest points decides, measured
  // straight, so the answer is the nearest point within the sphere.
  for (dtPolyRef ref : found.refs) {
    float closest[3];
    if (dtStatusFailed(query_->closestPointOnPoly(ref, c, closest, nullptr))) continue;
    const float d = distance(source, fromDetour(closest));
    if (d <= maxDistance && d < hit.distance) hit = NavMeshHit{fromDetour(closest), d, true};
  }
  if (!hit.hit) hit.position = source;
  return hit.hit;
}

bool NavMeshData::calculatePath(Vec3 from, Vec3 to, NavMeshPath& path) const {
  // Clears what an earlier call left, so a failure returns no old corners.
  path = NavMeshPath{};
  const Vec3 ext = searchExtents();
  const float e[3] = {ext.x, ext.y, ext.z};
  const float a[3] = {from.x, from.y, from.z};
  const float b[3] = {to.x, to.y, to.z};
  dtQueryFilter filter;
  dtPolyRef startRef = 0, endRef = 0;
  float start[3], end[3];
  // Both ends are moved onto the mesh first. If either has no polygon within the search box, there
  // is no path at all, not even a partial one.
  if (dtStatusFailed(query_->findNearestPoly(a, e, &filter, &startRef, start)) || !startRef) return false;
  if (dtStatusFailed(query_->findNearestPoly(b, e, &filter, &endRef, end)) || !endRef) return false;
  dtPolyRef polys[kMaxPathPolys];
  int count = 0;
  // Yields the chain of polygons to cross, not points; the corners come from findStraightPath
  // below.
  const dtStatus found = query_->findPath(startRef, endRef, start, end, &filter, polys, &count, kMaxPathPolys);
  if (dtStatusFailed(found) || count == 0) return false;
  float goal[3] = {end[0], end[1], end[2]};
  // An unreachable goal still gives a chain, to the polygon that came closest, so success alone
  // does not mean arrival.
  const bool complete = polys[count - 1] == endRef && !dtStatusDetail(found, DT_PARTIAL_RESULT);
  // On a partial path the goal moves to the nearest point of the last polygon reached, so the
  // corners end on the mesh the chain covers.
  if (!complete) query_->closestPointOnPoly(polys[count - 1], end, goal, nullptr);
  float corners[kMaxCorners * 3];
  int cornerCount = 0;
  // Pulls the route tight through the chain. The corners include both the start and the goal, and
  // a straight walk has just those two.
  if (dtStatusFailed(query_->findStraightPath(start, goal, polys, count, corners, nullptr, nullptr, &cornerCount,
                                              kMaxCorners)))
    return false;
  // Corners are packed as x, y, z, so corner 2 starts at index 6.
  for (int i = 0; i < cornerCount; ++i) path.corners.push_back(fromDetour(corners + i * 3));
  path.status = complete ? NavMeshPathStatus::Complete : NavMeshPathStatus::Partial;
  return true;
}

const NavMeshData* NavMesh::current() {
  NavMeshSurface* surface = NavMeshSurface::active.get();
  // Null both without an active surface and when the surface has no mesh; the callers below treat
  // the two alike.
  return surface ? surface->data() : nullptr;
}

bool NavMesh::samplePosition(Vec3 source, NavMeshHit& hit, float maxDistance) {
  if (const NavMeshData* mesh = current()) return mesh->samplePosition(source, maxDistance, hit);
  // The same result as a miss on a real mesh, so callers need not tell the cases apart.
  hit = NavMeshHit{source, std::numeric_limits<float>::infinity(), false};
  return false;
}

bool NavMesh::calculatePath(Vec3 from, Vec3 to, NavMeshPath& path) {
  // Needed for the case without a mesh, where the member function that also clears the path is not
  // reached.
  path = NavMeshPath{};
  const NavMeshData* mesh = current();
  return mesh && mesh->calculatePath(from, to, path);
}

}  // namespace rr
