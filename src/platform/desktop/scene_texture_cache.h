#pragma once
// The UI's pictures as GPU textures, by asset path, kept for the scene that drew them. A
// menu browsed end to end draws some 20 MB of pictures that a level never shows: once the
// first frame of a new scene is drawn, the pictures it did not draw are let go, and come
// back from their files if a later frame wants them. No OpenGL here: the drawer says how a
// texture is made and freed.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>

namespace rr {

class SceneTextureCache {
 public:
  struct Texture {
    uint32_t id = 0;  // 0: nothing to draw (the picture could not be loaded)
    int width = 0, height = 0;
  };
  using Make = std::function<Texture(const std::string& sprite)>;
  using Free = std::function<void(uint32_t id)>;

  SceneTextureCache(Make make, Free free) : make_(std::move(make)), free_(std::move(free)) {}
  SceneTextureCache(const SceneTextureCache&) = delete;
  SceneTextureCache& operator=(const SceneTextureCache&) = delete;

  // The texture of `sprite`, made at its first use since it was last let go. A picture
  // that cannot be loaded is tried once per scene.
  Texture get(const std::string& sprite);
  // After each frame is drawn, with the scene manager's activation count.
  void frameDrawn(uint64_t sceneActivations);
  // Frees every texture (while the OpenGL context still exists).
  void clear();
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    Texture texture;
    uint64_t drawnIn = 0;  // the frame that last asked for it
  };
  Make make_;
  Free free_;
  std::map<std::string, Entry> entries_;
  uint64_t frame_ = 1;
  uint64_t activationsSeen_ = 0;
};

}  // namespace rr
