/*
 * Owns the SDL window, its OpenGL context and the ImGui overlay, and runs the frame around them:
 * open() builds them in order, pump() takes in the waiting events, present() draws and swaps,
 * close() takes everything down. After ImGui has seen an event, a full-screen ad, a focused text
 * entry and the UI get their turn before the game's input, and the ad or the entry can keep it
 * from going further. All of it lives in one State, whose null pointers and flags tell the methods
 * what exists. pump() and present() stop early without a window, but input() needs an open() that
 * succeeded.
 */
#include "desktop/desktop_shell.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "core/engine.h"
#include "desktop/gl.h"
#include "desktop/renderer.h"
#include "desktop/sdl_input.h"
#include "desktop/ui_drawer.h"
#include "ui/button.h"
#include "ui/ui_navigator.h"
#include "input/input.h"
#include "render/camera.h"
#include "render/display.h"
#include "net/png_codec.h"

namespace rr {

namespace {
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

struct DesktopShell::State {
  // Full screen and vertical sync of the shell's window. Full screen takes the desktop's
  // own mode, so leaving it never changes the monitor's resolution.
  class WindowDisplay : public Display {
   public:
    // A second copy of State::window: open() sets it once the context is current, close() clears
    // it before the window goes. While it is null both setters refuse.
    SDL_Window* window = nullptr;
    // Starts true because open() asks for a swap interval of 1 without checking the answer;
    // framesNeedPacing() finds out whether the driver agreed.
    bool vSyncOn = true;
    bool setFullScreen(bool on) override {
      if (!window) return false;
      if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::warning(std::string("Cannot ") + (on ? "go full screen" : "leave full screen") + ": " + SDL_GetError());
        return false;
      }
      return true;
    }
    bool setVSync(bool on) override {
      if (!window) return false;
      // Adaptive sync where the driver has it, plain sync otherwise.
      if (on ? SDL_GL_SetSwapInterval(-1) != 0 && SDL_GL_SetSwapInterval(1) != 0 : SDL_GL_SetSwapInterval(0) != 0) {
        Log::warning(std::string("Cannot change vertical sync: ") + SDL_GetError());
        return false;
      }
      // Reached only when the driver accepted, so a refused change leaves the former setting
      // reported.
      vSyncOn = on;
      return true;
    }
    bool fullScreen() const override {
      // The desktop flag is made of several bits, among them the one for exclusive full screen, so
      // the whole mask is compared; a test for non-zero would also accept exclusive mode.
      return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    bool vSync() const override { return vSyncOn; }
  };

  WindowDisplay display;
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  // Set once both ImGui backends are up, so that a close() after an early failure in open() does
  // not shut down what was never started.
  bool imgui = false;
  std::unique_ptr<SdlInput> input;
  std::unique_ptr<Renderer> renderer;
  UiDrawer ui;
  bool overlay = false;
  bool quit = false;
  // Text and the two editing keys gather here over one pump() and go to the UI in a single call
  // after the event loop.
  std::string typed;
  bool backspace = false, enter = false;
  std::unique_ptr<RgbaImage> kept;
  std::function<AdScreen()> ads;
  std::function<void(const std::string&)> closeAd;
};

namespace {

// The ads' screen fitted into the window, keeping its proportions, centred.
struct AdFit {
  float scale, x0, y0;
  ImVec2 map(float x, float y) const { return ImVec2(x0 + x * scale, y0 + y * scale); }
};

// The smaller of the two ratios wins, so the whole ad screen stays visible. A 411 x 891 screen in
// a 1280 x 720 window gets min(3.11, 0.81) = 0.81, is about 332 wide and starts at x = 474, y = 0.
// Sizes below 1 count as 1, which avoids a division by zero.
AdFit fitAds(const AdScreen& ads, Vec2 window) {
  float w = static_cast<float>(std::max(1, ads.width)), h = static_cast<float>(std::max(1, ads.height));
  float scale = std::min(window.x / w, window.y / h);
  return {scale, (window.x - w * scale) / 2, (window.y - h * scale) / 2};
}

// The close control of a full-screen ad: a square in the window's top right corner.
bool inCloseBox(Vec2 p, Vec2 window) {
  // Must use the same size as the button in drawAds(). At a height of 720 it is 50.4, so the
  // square reaches 75.6 in from the corner and the drawn circle, centred 37.8 from both edges,
  // sits in its middle.
  float size = std::max(36.0f, window.y * 0.07f);
  return p.x >= window.x - size * 1.5f && p.y <= size * 1.5f;
}

void drawAds(const AdScreen& ads, Vec2 window) {
  // The foreground list is drawn over every ImGui window, so ads cover the stats overlay too.
  ImDrawList* dl = ImGui::GetForegroundDrawList();
  AdFit fit = fitAds(ads, window);
  for (const AdViewState& v : ads.views) {
    if (!v.visible) continue;
    ImVec2 a = fit.map(static_cast<float>(v.x), static_cast<float>(v.y));
    ImVec2 b = fit.map(static_cast<float>(v.x + v.width), static_cast<float>(v.y + v.height));
    // A background with zero alpha counts as not set and gets a nearly opaque off-white.
    ImU32 fill = v.background.a > 0 ? ImGui::ColorConvertFloat4ToU32(ImVec4(v.background.r, v.background.g, v.background.b, v.background.a))
                                    : IM_COL32(250, 250, 245, 240);
    dl->AddRectFilled(a, b, fill, 3);
    dl->AddRect(a, b, IM_COL32(60, 60, 60, 255), 3, 0, 1.5f);
    std::string label = "Ad · " + v.network + " " + v.format;
    // The label follows the height of the ad within 12 to 20: a box 40 high gives 14, one 100 high
    // stops at 20.
    float size = std::clamp((b.y - a.y) * 0.35f, 12.0f, 20.0f);
    dl->AddText(nullptr, size, ImVec2(a.x + 6, a.y + 4), IM_COL32(40, 40, 40, 255), label.c_str());
  }
  for (const AdOverlayState& o : ads.overlays) {
    dl->AddRectFilled(ImVec2(0, 0), ImVec2(window.x, window.y), IM_COL32(15, 18, 28, 245));
    std::string title = o.network + " " + o.format + (o.adSource.empty() ? "" : " from " + o.adSource);
    // Measured at the size drawn, whatever size the font was loaded at.
    auto centred = [&](const char* line, float size, float y, ImU32 colour) {
      ImVec2 extent = ImGui::GetFont()->CalcTextSizeA(size, FLT_MAX, 0.0f, line);
      dl->AddText(nullptr, size, ImVec2((window.x - extent.x) / 2, y), colour, line);
    };
    centred("ADVERTISEMENT", 20.0f, window.y * 0.38f, IM_COL32(150, 160, 190, 255));
    centred(title.c_str(), 30.0f, window.y * 0.45f, IM_COL32(240, 240, 240, 255));
    if (o.format == "rewarded")
      centred(o.rewardGranted ? "Reward granted" : "Watch to the end for the reward", 24.0f, window.y * 0.55f,
              o.rewardGranted ? IM_COL32(120, 230, 140, 255) : IM_COL32(200, 200, 200, 255));
    float size = std::max(36.0f, window.y * 0.07f);
    ImVec2 c(window.x - size * 0.75f, size * 0.75f);
    dl->AddCircleFilled(c, size * 0.45f, IM_COL32(255, 255, 255, 220), 32);
    float k = size * 0.18f;
    dl->AddLine(ImVec2(c.x - k, c.y - k), ImVec2(c.x + k, c.y + k), IM_COL32(20, 20, 20, 255), 3);
    dl->AddLine(ImVec2(c.x - k, c.y + k), ImVec2(c.x + k, c.y - k), IM_COL32(20, 20, 20, 255), 3);
  }
}

}  // namespace

// Replaces both callbacks. Either may be empty, as each is tested before it is called; without a
// snapshot no ads are drawn and no input is held back.
void DesktopShell::setAds(std::function<AdScreen()> snapshot, std::function<void(const std::string& network)> close) {
  state_->ads = std::move(snapshot);
  state_->closeAd = std::move(close);
}

DesktopShell::DesktopShell() : state_(std::make_unique<State>()) {}

DesktopShell::~DesktopShell() { close(); }

bool DesktopShell::open(const std::string& title, int width, int height, std::string& error) {
  // Without a desktop session SDL may still find a GPU console or an off-screen driver;
  // a player without a display wants the headless demo instead.
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as missing.
  if ((!x11 || !*x11) && (!wayland || !*wayland)) {
    error = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return false;
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
    error = std::string("no display: ") + SDL_GetError();
    return false;
  }
  // SDL reads these attributes when it creates the window and the context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  State& s = *state_;
  s.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!s.window) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    close();
    return false;
  }
  s.gl = SDL_GL_CreateContext(s.window);
  if (!s.gl) {
    error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    close();
    return false;
  }
  SDL_GL_MakeCurrent(s.window, s.gl);
  SDL_GL_SetSwapInterval(1);  // frames follow the display
  s.display.window = s.window;

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;  // nothing of the overlay is worth a file
  ImGui::StyleColorsDark();
  ImGui_ImplSDL2_InitForOpenGL(s.window, s.gl);
  ImGui_ImplOpenGL3_Init("#version 330 core");
  s.imgui = true;
  std::string fontError;
  // A missing font is only logged and opening goes on, whereas a renderer that fails to start ends
  // it.
  if (!s.ui.init(kFont, fontError)) Log::warning(fontError);
  s.ui.uploadFont();

  s.renderer = std::make_unique<Renderer>();
  if (!s.renderer->init(error)) {
    close();
    return false;
  }
  s.input = std::make_unique<SdlInput>();
  // SDL sends the text events that pump() collects only while text input is started.
  SDL_StartTextInput();
  return true;
}

// Each part is cleared as it is dealt with, so a second call, such as the destructor's after an
// explicit close(), finds nothing left to do.
void DesktopShell::close() {
  State& s = *state_;
  // ImGui's OpenGL backend frees GL objects of its own, so it has to shut down before the context
  // is deleted.
  if (s.imgui) {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    s.imgui = false;
  }
  s.input.reset();
  if (s.gl) {
    s.renderer.reset();  // GL objects go while the context lives
    s.ui.release();
    if (!leaveToExit_) SDL_GL_DeleteContext(s.gl);
    s.gl = nullptr;
  }
  s.display.window = nullptr;
  if (s.window) {
    if (!leaveToExit_) {
      SDL_DestroyWindow(s.window);
      SDL_Quit();
    }
    s.window = nullptr;
  }
}

// Dereferences a pointer that is null before a successful open() and after close(), so call it
// only in between. The reference does not outlive close().
InputSource& DesktopShell::input() { return *state_->input; }

Display& DesktopShell::display() { return state_->display; }

void DesktopShell::onClick(std::function<void(const std::string& path)> f) {
  state_->ui.clicked = [f = std::move(f)](Button& b) {
    if (f) f(b.object().path());
  };
}

// Asks the driver for the interval in force rather than trusting the request. Adaptive sync
// reports -1 and so counts as waiting for the display.
bool DesktopShell::framesNeedPacing() const {
  return state_->window && state_->display.vSyncOn && SDL_GL_GetSwapInterval() == 0;
}

double DesktopShell::refreshRate() const {
  SDL_DisplayMode mode;
  if (!state_->window || SDL_GetWindowDisplayMode(state_->window, &mode) != 0) return 0;
  return mode.refresh_rate;
}

// In window units, which mouse events use as well; on a high-density display the drawable can have
// more pixels. Zero by zero without a window.
Vec2 DesktopShell::windowSize() const {
  int w = 0, h = 0;
  if (state_->window) SDL_GetWindowSize(state_->window, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

bool DesktopShell::pump(Engine& engine) {
  State& s = *state_;
  if (!s.window) return false;
  Vec2 size = windowSize();
  s.input->showStick(!UiNavigator::anyLive());
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    ImGui_ImplSDL2_ProcessEvent(&e);
    // The rest of the queue is still handled; the flag takes effect in the return value.
    if (e.type == SDL_QUIT) s.quit = true;
    if (e.type == SDL_WINDOWEVENT) {
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) engine.application().setFocus(true);
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) engine.application().setFocus(false);
      if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) engine.application().setPaused(true);
      if (e.window.event == SDL_WINDOWEVENT_RESTORED) engine.application().setPaused(false);
    }
    // Key repeats are ignored, so holding the key toggles once. The lookup goes through the key
    // map, so the overlay follows a rebound key.
    if (e.type == SDL_KEYDOWN && !e.key.repeat &&
        Input::current().keyMap().logicalOf(SdlInput::keyOf(e.key.keysym.sym)) == Key::F3)
      s.overlay = !s.overlay;
    // Back (Escape or what it is bound to, gamepad B) closes a full-screen ad, as a phone's
    // back key does, and goes no further: the game under the ad does not see it.
    bool backKey = (e.type == SDL_KEYDOWN && !e.key.repeat &&
                    Input::current().keyMap().logicalOf(SdlInput::keyOf(e.key.keysym.sym)) == Key::Escape) ||
                   (e.type == SDL_CONTROLLERBUTTONDOWN && e.cbutton.button == SDL_CONTROLLER_BUTTON_B);
    // The ads are asked for again at each press, so the decision rests on what is showing at that
    // moment and not at the start of the frame.
    if ((e.type == SDL_KEYDOWN || e.type == SDL_TEXTINPUT || e.type == SDL_CONTROLLERBUTTONDOWN) && s.ads) {
      AdScreen ads = s.ads();
      if (!ads.overlays.empty()) {
        if (backKey && s.closeAd) s.closeAd(ads.overlays.front().network);
        continue;  // other presses belong to the ad too; releases still reach the game
      }
    }
    bool typing = s.ui.wantsText();
    if (typing && e.type == SDL_TEXTINPUT) {
      s.typed += e.text.text;
      continue;
    }
    if (typing && e.type == SDL_KEYDOWN) {
      if (e.key.keysym.sym == SDLK_BACKSPACE) s.backspace = true;
      if (e.key.keysym.sym == SDLK_RETURN) s.enter = true;
      // Escape goes on to the game even while typing; other key presses stop here so that typed
      // letters do not also steer.
      if (e.key.keysym.sym != SDLK_ESCAPE) continue;
    }
    bool press = e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_FINGERDOWN;
    bool uiTook = false;
    if (press) {
      // Finger positions come as fractions of the window, so 0.5 across a width of 1280 becomes
      // 640; mouse positions are in window units already.
      Vec2 p = e.type == SDL_FINGERDOWN ? Vec2{e.tfinger.x * size.x, e.tfinger.y * size.y}
                                        : Vec2{static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
      // A full-screen ad covers the game: presses are its own.
      AdScreen ads = s.ads ? s.ads() : AdScreen{};
      if (!ads.overlays.empty()) {
        if (inCloseBox(p, size) && s.closeAd) s.closeAd(ads.overlays.front().network);
        continue;
      }
      // Routed at once, because a press and its release may arrive in the same batch and the call
      // after the loop sees only the final pointer state.
      uiTook = s.ui.route(engine, p, true, size);
    }
    s.input->handle(e, size, uiTook);
  }
  // Runs every frame, with or without events, so the UI also follows a pointer that is held or has
  // been let go.
  s.ui.route(engine, s.input->pointer(), s.input->pointerDown(), size);
  s.ui.typed(s.typed, s.backspace, s.enter);
  s.typed.clear();
  s.backspace = s.enter = false;
  const Input& in = Input::current();
  s.input->applyCursor(in.cursorLocked(), in.cursorVisible());
  return !s.quit && !engine.application().quitRequested();
}

void DesktopShell::present(Engine& engine) {
  State& s = *state_;
  if (!s.window) return;
  auto started = std::chrono::steady_clock::now();
  int w = 0, h = 0;
  // Rendering and read-back need real pixels, while the UI below is laid out in window units.
  SDL_GL_GetDrawableSize(s.window, &w, &h);
  s.renderer->render(engine, w, h);

  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  Vec2 size = windowSize();
  Vec3 right = Vec3::right();
  if (Camera* cam = Camera::main()) right = cam->transform().right();
  s.ui.draw(engine, size, s.input->stickShown() ? &s.input->joystick() : nullptr, s.renderer->viewProjection(), right);
  if (s.ads) drawAds(s.ads(), size);
  if (s.overlay) {
    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(0.6f);
    ImGui::Begin("stats", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoInputs);
    size_t objects = engine.liveComponents().size();
    ImGui::Text("frame   %.2f ms", stats_.frameMs);
    ImGui::Text("engine  %.2f ms (physics and game)", stats_.engineMs);
    // The time is that of the previous frame, as renderMs is set at the end of present(); the
    // shape count belongs to this one.
    ImGui::Text("render  %.2f ms, %d shapes", stats_.renderMs, s.renderer->stats().drawn);
    ImGui::Text("components %zu", objects);
    ImGui::Text("scene   %s", engine.scenes().activeSceneName().c_str());
    ImGui::End();
  }
  ImGui::Render();
  glViewport(0, 0, w, h);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  // Has to come before the swap, after which the back buffer's contents are undefined. The request
  // is cleared first, so a failed read is not retried and capture() returns false.
  if (keepNext_) {
    keepNext_ = false;
    s.kept = std::make_unique<RgbaImage>();
    if (!readBack(*s.kept)) s.kept.reset();
  }
  SDL_GL_SwapWindow(s.window);
  // Includes the swap, so time spent waiting for vertical sync counts as render time.
  stats_.renderMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

bool DesktopShell::capture(RgbaImage& out) const {
  if (!state_->kept) return false;
  out = *state_->kept;
  return true;
}

bool DesktopShell::readBack(RgbaImage& out) const {
  if (!state_->window) return false;
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(state_->window, &w, &h);
  if (w <= 0 || h <= 0) return false;
  std::vector<uint8_t> raw(static_cast<size_t>(w) * h * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);  // the frame about to be shown
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  out.width = w;
  out.height = h;
  out.pixels.resize(raw.size());
  size_t row = static_cast<size_t>(w) * 4;
  // With a height of 720, output row 0 is copied from raw row 719.
  for (int y = 0; y < h; ++y)  // OpenGL's rows start at the bottom
    std::memcpy(out.pixels.data() + static_cast<size_t>(y) * row, raw.data() + static_cast<size_t>(h - 1 - y) * row, row);
  // Alpha left over from blending would make parts of the saved picture see-through, so every
  // pixel is made opaque.
  for (size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 255;
  return true;
}

// The event joins SDL's queue and takes effect at the next pump(), along the same path as a real
// key. The zeroed event has no repeat mark, so it counts as a fresh press; no text event is made.
bool DesktopShell::pushKey(const std::string& name, bool down) {
  SDL_Keycode code = SDL_GetKeyFromName(name.c_str());
  if (code == SDLK_UNKNOWN) return false;
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = code;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(code);
  e.key.windowID = state_->window ? SDL_GetWindowID(state_->window) : 0;
  return SDL_PushEvent(&e) == 1;
}

bool DesktopShell::rumble(float strength, int ms) {
  if (!state_->input || !state_->input->hasGamepad()) return false;
  state_->input->rumble(strength, ms);
  return true;
}

}  // namespace rr
