#pragma once
// Draws every collider shape of the scene as lit, coloured geometry from the camera on top,
// with a shadow map from one sun so that depth and contact read at a glance, and the live
// particles of the particle systems as small glowing shapes.
#include <cstdint>
#include <map>
#include <tuple>
#include <string>
#include <vector>

#include "core/math.h"
#include "desktop/mat4.h"
#include "desktop/mesh_data.h"

namespace rr {

class Engine;
struct MeshData;

struct RenderStats {
  int drawn = 0;      // shapes drawn this frame
  double issueMs = 0;  // time spent issuing the frame's draw calls
};

class Renderer {
 public:
  Renderer() = default;
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Needs a current OpenGL 3.3 core context.
  bool init(std::string& error);
  void render(Engine& engine, int width, int height);
  const RenderStats& stats() const { return stats_; }
  // The matrix of the last frame, for placing things over the 3D view (health bars).
  const Mat4& viewProjection() const { return viewProjection_; }

 private:
  struct GpuMesh {
    uint32_t vao = 0, vbo = 0, ebo = 0;
    int count = 0;
  };
  // Which faces of an item can be skipped: none (open or unknown surfaces), the back
  // faces of a closed shape, or those of a closed shape that its scale mirrors.
  enum class Cull : uint8_t { None, Back, MirroredBack };
  struct Item {
    const GpuMesh* mesh;
    Mat4 model;
    Color color;
    Cull cull = Cull::None;
  };
  static Cull closedShape(const Mat4& model);
  GpuMesh upload(const MeshData& data);
  const GpuMesh& capsule(float radius, float height, int level);
  // The cut for a round shape of `radius` round `centre`, by how large it shows.
  int levelFor(Vec3 centre, float radius) const;
  void collect(Engine& engine);
  void drawItems(const std::vector<Item>& items, uint32_t program, bool shadowPass);

  uint32_t litProgram_ = 0, shadowProgram_ = 0;
  uint32_t shadowFbo_ = 0, shadowTexture_ = 0;
  bool shadowSized_ = false;  // the map has its full size (from the first frame that casts shadows)
  GpuMesh box_;
  GpuMesh spheres_[kRoundLevels];  // fine to coarse
  std::map<std::tuple<int, int, int>, GpuMesh> capsules_;  // keyed by radius and height in mm, and cut
  Vec3 eye_;
  float pixelsPerUnit_ = 1;  // on screen, a metre from the eye
  std::map<std::pair<uint32_t, uint32_t>, GpuMesh> meshes_;  // by collider handle
  std::vector<Item> items_;
  std::vector<Item> effects_;  // particles: lit, glowing, no shadows
  Mat4 viewProjection_;
  RenderStats stats_;
};

}  // namespace rr
