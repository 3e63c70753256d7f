/*
 * Turns the scene's canvases into ImGui foreground draw commands and feeds pointer and keyboard
 * input back to the same widgets. Start-up runs init, which puts a font in the atlas, and then
 * uploadFont, which needs that font and a current OpenGL context. Each route call compares the
 * pointer with the previous call to find presses and releases, and keeps the hovered, pressed,
 * focused and dragged widgets in Ref members; typed and wantsText work on the focused one. draw
 * sends the canvases through drawTree, which fetches textures from two caches as images need them,
 * and then frees run-time pictures that have gone out of use.
 */
#include "desktop/ui_drawer.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/engine.h"
#include "desktop/gl.h"
#include "net/png_codec.h"
#include "scene/asset_ref.h"
#include "input/virtual_joystick.h"
#include "ui/button.h"
#include "ui/canvas.h"
#include "ui/image.h"
#include "ui/input_field.h"
#include "ui/picture_slices.h"
#include "ui/rect_transform.h"
#include "ui/slider.h"
#include "ui/text.h"
#include "ui/ui_hit_test.h"
#include "ui/ui_navigator.h"

namespace rr {

namespace {

// The extra alpha multiplies the colour's own, so 0.5 on a colour of alpha 0.5 gives 0.25.
ImU32 rgba(Color c, float alpha = 1) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a * alpha));
}
Color multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Visits a parent before its children, so children are drawn over it. An inactive object ends the
// descent there, which hides its whole subtree.
void walk(Object& o, const std::function<void(Object&)>& visit) {
  if (!o.activeInHierarchy()) return;
  visit(o);
  for (Object* child : o.children()) walk(*child, visit);
}

ImVec2 point(Vec2 p) { return ImVec2(p.x, p.y); }

// Draws the image as a plain shape in its own colour. drawImage falls back on it when there is no
// texture, and uses it for radial fills even when there is one.
void drawFilled(ImDrawList* dl, const Rect& r, const Image& image, Color tint) {
  ImU32 col = rgba(multiply(image.color, tint));
  float fill = image.fillAmount();
  ImVec2 a(r.x, r.y), b(r.x + r.width, r.y + r.height);
  switch (image.fillMethod) {
    case FillMethod::None: dl->AddRectFilled(a, b, col, 4.0f); break;
    case FillMethod::Horizontal: dl->AddRectFilled(a, ImVec2(r.x + r.width * fill, b.y), col); break;
    // y runs down, so raising the top edge from the bottom makes the bar grow upwards: a fill of
    // 0.25 on a height of 100 starts 75 below the top.
    case FillMethod::Vertical: dl->AddRectFilled(ImVec2(a.x, b.y - r.height * fill), b, col); break;
    case FillMethod::Radial360: {
      // Leaves before a point is added to the path, so an empty dial draws nothing.
      if (fill <= 0) break;
      ImVec2 c(r.x + r.width / 2, r.y + r.height / 2);
      float radius = std::min(r.width, r.height) / 2;
      // A fill of 0.25 sweeps from -90 to 0 degrees, the quarter between twelve and three o'clock.
      float start = -kPi / 2;  // from the top, clockwise
      dl->PathLineTo(c);
      dl->PathArcTo(c, radius, start, start + 2 * kPi * fill, 48);
      dl->PathFillConvex(col);
      break;
    }
  }
}

void drawText(ImDrawList* dl, ImFont* font, const Rect& r, const std::string& s, float size, TextAlignment align,
              Color color) {
  if (s.empty()) return;
  // The wrap width here must match the one given to AddText below, or the measured block would not
  // be the one drawn. A width of 0 means no wrapping in both places.
  ImVec2 extent = font->CalcTextSizeA(size, r.width > 0 ? r.width : FLT_MAX, r.width, s.c_str());
  // The alignment is read as a cell of a 3 by 3 grid: the remainder picks left, centre or right
  // and the quotient top, middle or bottom. The value 5 gives 5 % 3 = 2 and 5 / 3 = 1, so right
  // and middle. Reordering the enum would break this.
  int a = static_cast<int>(align);
  float x = r.x, y = r.y;
  if (a % 3 == 1) x += (r.width - extent.x) / 2;
  if (a % 3 == 2) x += r.width - extent.x;
  if (a / 3 == 1) y += (r.height - extent.y) / 2;
  if (a / 3 == 2) y += r.height - extent.y;
  dl->AddText(font, size, ImVec2(x, y), rgba(color), s.c_str(), nullptr, r.width > 0 ? r.width : 0.0f);
}

}  // namespace

// When the file does not load, error holds the message and ImGui's built-in font stands in. The
// result tells whether there is a font to draw with, so it can be true while error is set.
bool UiDrawer::init(const std::string& fontFile, std::string& error) {
  ImGuiIO& io = ImGui::GetIO();
  // Drawn large enough that titles stay sharp; smaller sizes scale down.
  // Glyphs this large need no sub-pixel copies to sit smoothly where they are drawn, and
  // three of them (ImGui's default) make the atlas three times the work at start-up.
  ImFontConfig config;
  config.OversampleH = 1;
  config.OversampleV = 1;
  font_ = io.Fonts->AddFontFromFileTTF(fontFile.c_str(), 64.0f, &config);
  if (!font_) {
    error = "cannot load the font " + fontFile;
    font_ = io.Fonts->AddFontDefault();
  }
  return font_ != nullptr;
}

// ImGui's OpenGL backend keeps the atlas as RGBA, three of every four bytes white, and its
// pixels stay in memory besides (some 8 MB for a 64-pixel font). One channel read through a
// swizzle gives the shaders the same white with alpha.
void UiDrawer::uploadFont() {
  ImGui_ImplOpenGL3_CreateDeviceObjects();  // its shaders now, and its own font texture
  // The backend's own RGBA copy is dropped straight away; the one-channel texture made below takes
  // its place.
  ImGui_ImplOpenGL3_DestroyFontsTexture();
  ImGuiIO& io = ImGui::GetIO();
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  io.Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);
  // The texture binding is put back at the end, so code that relies on the current binding is not
  // disturbed.
  GLint last = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &last);
  glGenTextures(1, &fontTexture_);
  glBindTexture(GL_TEXTURE_2D, fontTexture_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // The atlas is tightly packed at one byte per pixel. OpenGL's default row alignment of 4 would
  // skew the glyphs whenever the width is not a multiple of 4.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
  const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
  glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(last));
  // ImGui hands this id back with each text command, so it has to be set before the first frame is
  // rendered.
  io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(fontTexture_)));
  // pixels points into the atlas's own memory, so this may only come after glTexImage2D has copied
  // it.
  io.Fonts->ClearTexData();
  // The TrueType file (some 750 KB) was only needed to make the glyphs, all in the atlas now.
  io.Fonts->ClearInputData();
}

namespace {

// Into `id` when it names a texture already (a changed picture), else into a new one.
uint32_t upload(const RgbaImage& image, uint32_t id) {
  // Either way glTexImage2D below redefines the whole texture, so a changed picture may also have
  // a new size. The texture is left bound on return.
  if (!id) glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Clamping keeps linear filtering from blending in the opposite edge at the picture's border.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               image.pixels.data());
  return id;
}

// The largest part of `r` with the picture's proportions, centred.
Rect fitted(const Rect& r, int width, int height) {
  // Without a usable size on both sides there are no proportions to keep, and the divisions below
  // could be by zero.
  if (width <= 0 || height <= 0 || r.width <= 0 || r.height <= 0) return r;
  // The tighter side decides: a 200 by 100 picture in a 100 by 100 area gets min(0.5, 1) = 0.5, so
  // it is drawn 100 by 50 with 25 free above and below.
  float scale = std::min(r.width / static_cast<float>(width), r.height / static_cast<float>(height));
  float w = width * scale, h = height * scale;
  return Rect{r.x + (r.width - w) / 2, r.y + (r.height - h) / 2, w, h};
}

}  // namespace

// The three steps run in turn, and a failure in one leaves its reason in error and the texture id
// at 0. drawImage takes id 0 as a sign to draw a plain shape instead.
UiDrawer::Texture UiDrawer::loadTexture(const std::string& sprite) {
  Texture t;
  std::string file, error;
  RgbaImage image;
  std::string bytes;
  if (Assets::resolve(sprite, file, error)) {
    if (!Assets::readFile(file, bytes))
      error = "cannot be read";
    else if (PngCodec::decode(bytes, image, error))
      t = Texture{upload(image, 0), image.width, image.height};
  }
  if (!t.id) Log::warning("UI picture " + sprite + " could not be loaded: " + error);
  return t;
}

void UiDrawer::deleteTexture(uint32_t id) { glDeleteTextures(1, &id); }

// The image must have a picture, as it is dereferenced unchecked; drawImage tests for that first.
UiDrawer::Texture UiDrawer::pictureTexture(const Image& image) {
  const RgbaImage& picture = *image.picture();
  // The generation is part of the key so that a later image reusing the same handle slot gets its
  // own entry. A first lookup creates an empty entry, whose null image forces the upload below.
  PictureTexture& entry = pictures_[{image.handleSlot(), image.handleGeneration()}];
  if (!entry.image || entry.revision != image.pictureRevision()) {
    entry.image = &image;
    entry.revision = image.pictureRevision();
    // Passing the old id on reuses the texture object for a new revision; for a fresh entry it is
    // 0 and a new one is made.
    entry.texture = Texture{upload(picture, entry.texture.id), picture.width, picture.height};
  }
  return entry.texture;
}

// Drops an entry once its image is gone or no longer has a picture. Pictures drawn in the current
// frame fail both tests, so the ids waiting in the draw list stay valid.
void UiDrawer::releaseUnusedPictures() {
  for (auto it = pictures_.begin(); it != pictures_.end();) {
    const Image* image = it->second.image.get();
    if (image && image->picture()) {
      ++it;
      continue;
    }
    if (uint32_t id = it->second.texture.id) glDeleteTextures(1, &id);
    // erase returns the next entry, so the iterator advances here only when an entry stays.
    it = pictures_.erase(it);
  }
}

// A run-time picture takes precedence over the sprite path. With neither, or when loading failed,
// the id stays 0 and the area is filled with colour.
void UiDrawer::drawImage(const Rect& area, const Image& image, Color tint) {
  ImDrawList* dl = ImGui::GetForegroundDrawList();
  Texture tex;
  if (image.picture())
    tex = pictureTexture(image);
  else if (!image.sprite.empty())
    tex = textures_.get(image.sprite);
  const Rect r = image.preserveAspect && tex.id ? fitted(area, tex.width, tex.height) : area;
  if (!tex.id || image.fillMethod == FillMethod::Radial360) {
    drawFilled(dl, r, image, tint);
    return;
  }
  // A picture cut by its fill: the visible part keeps its place in the picture.
  float fill = image.fillMethod == FillMethod::None ? 1.0f : image.fillAmount();
  // Position and texture coordinates are cut by the same share, so the picture is cropped and not
  // squeezed. A vertical fill of 0.25 starts three quarters down the area with uv0.y = 0.75 and
  // shows the picture's bottom quarter.
  ImVec2 a(r.x, r.y), b(r.x + r.width, r.y + r.height), uv0(0, 0), uv1(1, 1);
  if (image.fillMethod == FillMethod::Horizontal) {
    b.x = r.x + r.width * fill;
    uv1.x = fill;
  } else if (image.fillMethod == FillMethod::Vertical) {
    a.y = r.y + r.height * (1 - fill);
    uv0.y = 1 - fill;
  }
  ImTextureID id = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(tex.id));
  const ImU32 colour = rgba(multiply(image.color, tint));
  // Slicing is for sprites that stretch over their whole area. A run-time picture has no path to
  // look up, and a cut or proportional one is drawn in one piece.
  const PictureCaps* caps = image.picture() || image.fillMethod != FillMethod::None || image.preserveAspect
                                ? nullptr
                                : capsOf(image.sprite);
  if (caps) {
    // The pieces differ in their horizontal texture range alone; each spans the picture's full
    // height.
    const PictureSlices pieces = slicePicture(r, tex.width, tex.height, *caps);
    for (int i = 0; i < pieces.count; ++i) {
      const PictureSlice& piece = pieces.slice[static_cast<size_t>(i)];
      dl->AddImage(id, ImVec2(piece.area.x, piece.area.y),
                   ImVec2(piece.area.x + piece.area.width, piece.area.y + piece.area.height), ImVec2(piece.u0, 0),
                   ImVec2(piece.u1, 1), colour);
    }
    return;
  }
  dl->AddImage(id, a, b, uv0, uv1, colour);
}

// The returned pointer refers into slices_, which is filled once and not changed after that.
const PictureCaps* UiDrawer::capsOf(const std::string& sprite) {
  if (!slicesLoaded_) {
    // Set before reading, so a file that is absent or malformed is not tried again for each image
    // drawn. Only a parsing failure is logged; without the file, pictures are simply drawn whole.
    slicesLoaded_ = true;
    std::string file, text, error;
    if (Assets::resolve(kSlicesFile, file, error) && Assets::readFile(file, text) &&
        !parsePictureSlices(text, slices_, error))
      Log::warning(std::string(kSlicesFile) + ": " + error + "; pictures are drawn stretched whole");
  }
  auto it = slices_.find(sprite);
  return it == slices_.end() ? nullptr : &it->second;
}

// Ids are zeroed or their entries cleared along with the textures, so none is left to be deleted
// twice or drawn with later.
void UiDrawer::release() {
  if (fontTexture_) glDeleteTextures(1, &fontTexture_);
  fontTexture_ = 0;
  textures_.clear();
  for (auto& [key, p] : pictures_)
    if (p.texture.id) glDeleteTextures(1, &p.texture.id);
  pictures_.clear();
}

bool UiDrawer::wantsText() const { return static_cast<bool>(focused_); }

// Call it with the current pointer state even when nothing changed, since presses and releases are
// found by comparing down with wasDown_. The result is also true while the pointer merely rests on
// a button.
bool UiDrawer::route(Engine& engine, Vec2 pointer, bool down, Vec2 window) {
  Button* now = UiHitTest::pick(engine, pointer, window);
  // The old button is told of the exit before the new one learns of the entry, and neither hears
  // anything while the pointer stays on the same button.
  if (now != hovered_.get()) {
    if (Button* old = hovered_.get()) old->pointerExit();
    if (now) now->pointerEnter();
  }
  hovered_ = now;
  bool took = false;
  if (down && !wasDown_) {
    // pickTarget gives any object that takes the pointer, not just a button, so a press on a
    // slider or field counts as taken too.
    took = UiHitTest::pickTarget(engine, pointer, window) != nullptr;
    if (now) {
      now->pointerDown();
      pressed_ = now;
    }
    // Focus follows the press; sliders start a drag.
    InputField* field = nullptr;
    Slider* slider = nullptr;
    if (Object* target = UiHitTest::pickTarget(engine, pointer, window)) {
      // Climbs from the object hit to its nearest ancestor with a field or slider, so pressing a
      // child such as a label still reaches the control.
      for (Object* o = target; o && !field && !slider; o = o->parent()) {
        field = o->getComponent<InputField>();
        slider = o->getComponent<Slider>();
      }
    }
    // A press elsewhere, even on empty space, ends the edit. Pressing the field already focused
    // does not end it.
    if (InputField* old = focused_.get(); old && old != field) old->endEdit();
    focused_ = field;
    if (field) field->focus();
    dragging_ = slider && slider->interactable ? slider : nullptr;
  }
  if (!down && wasDown_) {
    if (Button* p = pressed_.get()) {
      // A click needs the release over the button that was pressed; sliding off first cancels it.
      // It is decided before pointerUp, whose handler may change the button's state.
      bool click = p == now && p->acceptsInput();
      // The click handler may destroy the button, so the Ref is tested again before the button is
      // passed to clicked.
      Ref<Button> keep(p);
      p->pointerUp();
      if (click && keep && clicked) clicked(*p);
    }
    pressed_ = nullptr;
    dragging_ = nullptr;
  }
  // Runs on the press itself too, so the slider jumps to the pointer at once. The drag goes on
  // outside the slider's area until release.
  if (Slider* s = dragging_.get()) {
    if (auto* rt = s->object().getComponent<RectTransform>()) {
      Rect r = rt->screenRect(window);
      // With the left edge at 100 and a width of 200, a pointer at 150 sets 0.25. Past either end
      // the value passed lies outside 0..1.
      if (r.width > 0) s->setNormalizedValue((pointer.x - r.x) / r.width);
    }
    took = true;
  }
  wasDown_ = down;
  return took || now != nullptr;
}

// Within one call the backspace acts before the new text, and Enter comes last so that the text is
// part of the finished edit. Without a focused field the input is dropped.
void UiDrawer::typed(const std::string& text, bool backspace, bool enter) {
  InputField* field = focused_.get();
  if (!field) return;
  if (backspace) field->backspace();
  if (!text.empty()) field->typeText(text);
  if (enter) {
    field->endEdit();
    focused_ = nullptr;
  }
}

// Rectangles are computed in layoutSize units and place maps them to the window. Font sizes of
// Text do not pass through place, so textScale has to carry the same scaling.
void UiDrawer::drawTree(Canvas& canvas, Vec2 layoutSize, float textScale, const std::function<Rect(Rect)>& place) {
  ImDrawList* dl = ImGui::GetForegroundDrawList();
  walk(canvas.object(), [&](Object& o) {
    auto* rt = o.getComponent<RectTransform>();
    if (!rt) return;
    Rect r = place(rt->screenRect(layoutSize));
    if (auto* image = o.getComponent<Image>(); image && image->isActiveAndEnabled()) {
      Color tint{1, 1, 1, 1};
      // A button tints the image it names as its target, or the image on its own object when it
      // names none.
      if (auto* b = o.getComponent<Button>(); b && (b->targetImage.is(image) || !b->targetImage)) tint = b->tint();
      drawImage(r, *image, tint);
    }
    if (auto* slider = o.getComponent<Slider>(); slider && slider->isActiveAndEnabled()) {
      float t = slider->normalizedValue();
      // The track is 30 percent of the height but at least 4 thick, and the knob's radius equals
      // that thickness: a height of 40 gives a track of 12 and a knob 24 across.
      float mid = r.y + r.height / 2, h = std::max(4.0f, r.height * 0.3f);
      dl->AddRectFilled(ImVec2(r.x, mid - h / 2), ImVec2(r.x + r.width, mid + h / 2), IM_COL32(60, 60, 70, 200), h / 2);
      dl->AddRectFilled(ImVec2(r.x, mid - h / 2), ImVec2(r.x + r.width * t, mid + h / 2), IM_COL32(90, 200, 120, 255), h / 2);
      if (slider->interactable) dl->AddCircleFilled(ImVec2(r.x + r.width * t, mid), h, IM_COL32(240, 240, 240, 255));
    }
    if (auto* field = o.getComponent<InputField>(); field && field->isActiveAndEnabled()) {
      dl->AddRectFilled(point(r.min()), point({r.x + r.width, r.y + r.height}), IM_COL32(250, 250, 250, 235), 4);
      dl->AddRect(point(r.min()), point({r.x + r.width, r.y + r.height}),
                  field->isFocused() ? IM_COL32(40, 120, 240, 255) : IM_COL32(120, 120, 120, 255), 4, 0, 2);
      std::string shown = field->text();
      // Only the local copy is masked; the field keeps its real text.
      if (field->contentType == ContentType::Password || field->contentType == ContentType::Pin)
        shown.assign(shown.size(), '*');
      // The cursor shows for half a second and hides for the next: at 0.7 s, 0.7 * 2 truncates to
      // 1, which is odd, so it is hidden.
      if (field->isFocused() && static_cast<int>(ImGui::GetTime() * 2) % 2 == 0) shown += "|";
      Rect inner{r.x + 8, r.y, r.width - 16, r.height};
      drawText(dl, font_, inner, shown, std::max(10.0f, r.height * 0.55f), TextAlignment::MiddleLeft,
               {0.1f, 0.1f, 0.1f, 1});
    }
    if (auto* text = o.getComponent<Text>(); text && text->isActiveAndEnabled())
      drawText(dl, font_, r, text->text, static_cast<float>(text->fontSize) * textScale, text->alignment, text->color);
  });
}

void UiDrawer::draw(Engine& engine, Vec2 window, const VirtualJoystick* joystick, const Mat4& viewProjection,
                    Vec3 cameraRight) {
  ImDrawList* dl = ImGui::GetForegroundDrawList();
  auto toScreen = [&](Vec3 p, bool& visible) {
    const Mat4& m = viewProjection;
    // This is the clip-space w. At or below zero the point is not in front of the camera and would
    // project to a mirrored place, so such points are reported as not visible.
    float w = m.at(3, 0) * p.x + m.at(3, 1) * p.y + m.at(3, 2) * p.z + m.at(3, 3);
    visible = w > 1e-3f;
    Vec3 ndc = m.transformPoint(p);
    // Normalised coordinates run from -1 to 1 with y up, window points from the top left with y
    // down: (-1, 1) becomes (0, 0).
    return Vec2{(ndc.x * 0.5f + 0.5f) * window.x, (0.5f - ndc.y * 0.5f) * window.y};
  };
  for (Canvas* canvas : Canvas::drawOrder(engine)) {
    if (!canvas->worldSpace) {
      drawTree(*canvas, window, canvas->scaleFactorFor(window), [](Rect r) { return r; });
      continue;
    }
    // Laid out at its own size, then scaled by how large a metre looks at its place.
    const Transform& t = canvas->object().transform();
    bool visible = false, visibleRight = false;
    Vec2 centre = toScreen(t.position(), visible);
    Vec2 right = toScreen(t.position() + cameraRight, visibleRight);
    if (!visible || !visibleRight) continue;
    // The two projected points are one world unit apart, so their distance is the pixels per unit
    // at that depth. With 50 pixels and a canvas scale of 0.01, one layout unit is half a pixel.
    float pixelsPerUnit = (right - centre).length() * std::fabs(t.lossyScale().x);
    Vec2 size = canvas->referenceResolution;
    drawTree(*canvas, size, pixelsPerUnit, [&](Rect r) {
      // Half the layout size is taken off first, so the middle of the canvas lands on its
      // projected position and the rest spreads around it.
      return Rect{centre.x + (r.x - size.x / 2) * pixelsPerUnit, centre.y + (r.y - size.y / 2) * pixelsPerUnit,
                  r.width * pixelsPerUnit, r.height * pixelsPerUnit};
    });
  }
  // Comes after all canvases, when each image drawn this frame has already looked up its texture.
  releaseUnusedPictures();
  textures_.frameDrawn(engine.scenes().activations());
  // The keyboard or gamepad selection: a ring round the button that Return would press.
  if (Button* chosen = UiNavigator::current())
    if (auto* rt = chosen->object().getComponent<RectTransform>()) {
      Rect r = rt->screenRect(window);
      float pad = 6, round = std::min(r.width, r.height) * 0.3f;
      dl->AddRect(ImVec2(r.x - pad, r.y - pad), ImVec2(r.x + r.width + pad, r.y + r.height + pad),
                  IM_COL32(255, 214, 64, 255), round, 0, 5);
    }
  // Drawn last, so the stick lies over the widgets; a null joystick leaves it out.
  if (joystick) {
    dl->AddCircleFilled(point(joystick->centre()), joystick->radius(), IM_COL32(20, 20, 30, 70), 48);
    dl->AddCircle(point(joystick->centre()), joystick->radius(), IM_COL32(255, 255, 255, 140), 48, 3);
    dl->AddCircleFilled(point(joystick->knob()), joystick->radius() * 0.42f,
                        joystick->held() ? IM_COL32(255, 255, 255, 230) : IM_COL32(255, 255, 255, 160), 32);
  }
}

}  // namespace rr
