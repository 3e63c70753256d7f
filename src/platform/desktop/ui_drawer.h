#pragma once
// Draws the widget model with Dear ImGui's draw lists and routes the pointer to it:
// hover, press and click for buttons, focus and typing for input fields, drags for
// sliders. Also draws the on-screen joystick.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "core/handle.h"
#include "desktop/mat4.h"
#include "desktop/scene_texture_cache.h"
#include "ui/button.h"
#include "ui/input_field.h"
#include "ui/picture_slices.h"
#include "ui/rect.h"
#include "ui/slider.h"

struct ImFont;

namespace rr {

class Engine;
class VirtualJoystick;

class UiDrawer {
 public:
  // After ImGui's context exists: loads the TrueType font.
  bool init(const std::string& fontFile, std::string& error);
  // Once the OpenGL backend is initialised: the font atlas goes to the GPU with one channel
  // and its pixels and the font file it was made from leave memory.
  void uploadFont();

  // Pointer state in window points (y down). Returns true when the UI took a press.
  bool route(Engine& engine, Vec2 pointer, bool down, Vec2 window);
  void typed(const std::string& text, bool backspace, bool enter);
  // `viewProjection` and `cameraRight` place world-space canvases over the 3D view.
  void draw(Engine& engine, Vec2 window, const VirtualJoystick* joystick, const Mat4& viewProjection,
            Vec3 cameraRight);
  bool wantsText() const;
  // Frees the textures; call while the OpenGL context still exists.
  void release();
  // Told of every click the pointer makes on a button, after the button ran it.
  std::function<void(Button&)> clicked;

 private:
  using Texture = SceneTextureCache::Texture;
  // A run-time picture's texture, kept while its image shows that revision of it.
  struct PictureTexture {
    Ref<const class Image> image;
    uint64_t revision = 0;
    Texture texture;
  };
  // The picture at an asset path as a texture (id 0 when it cannot be loaded).
  static Texture loadTexture(const std::string& sprite);
  // The image's run-time picture as a texture, uploaded again when the picture changed.
  Texture pictureTexture(const class Image& image);
  // Frees the textures of pictures that are no longer shown by a live image.
  void releaseUnusedPictures();
  static void deleteTexture(uint32_t id);
  // The caps of a picture drawn in slices (ui/slices.json, read at the first ask), or null.
  const PictureCaps* capsOf(const std::string& sprite);
  static constexpr const char* kSlicesFile = "ui/slices.json";
  void drawImage(const Rect& r, const class Image& image, Color tint);
  void drawTree(class Canvas& canvas, Vec2 layoutSize, float textScale, const std::function<Rect(Rect)>& place);

  ImFont* font_ = nullptr;
  uint32_t fontTexture_ = 0;
  SceneTextureCache textures_{&UiDrawer::loadTexture, &UiDrawer::deleteTexture};
  std::map<std::pair<uint32_t, uint32_t>, PictureTexture> pictures_;  // by the image's handle
  std::map<std::string, PictureCaps> slices_;
  bool slicesLoaded_ = false;
  Ref<Button> hovered_;
  Ref<Button> pressed_;
  Ref<InputField> focused_;
  Ref<Slider> dragging_;
  bool wasDown_ = false;
};

}  // namespace rr
