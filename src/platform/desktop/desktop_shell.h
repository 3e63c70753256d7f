#pragma once
// The desktop window around the engine: an SDL2 window with an OpenGL 3.3 core context,
// the renderer, Dear ImGui for the widget model, SDL input and an F3 overlay. The app
// drives it:
//
//   DesktopShell shell;
//   if (!shell.open("Ragdoll Rumble", 1280, 720, error)) ... no display
//   input.addSource(shell.input());
//   while (shell.pump(engine)) { engine.frame(dt); shell.present(engine); }
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sdk/ad_screen.h"
#include "ui/rect.h"

namespace rr {

class Display;
class Engine;
class InputSource;
struct RgbaImage;

// What the ad networks have on screen this frame, in their own screen's units.
struct AdScreen {
  int width = 411, height = 891;
  std::vector<AdViewState> views;
  std::vector<AdOverlayState> overlays;
};

struct ShellStats {
  double frameMs = 0;    // whole frame, wall clock
  double engineMs = 0;   // engine.frame, including physics
  double renderMs = 0;
};

class DesktopShell {
 public:
  DesktopShell();
  ~DesktopShell();
  DesktopShell(const DesktopShell&) = delete;
  DesktopShell& operator=(const DesktopShell&) = delete;

  // False with `error` when there is no display or no OpenGL 3.3 context.
  bool open(const std::string& title, int width, int height, std::string& error);
  void close();
  // The process ends right after this shell: close() then leaves the GL context, the
  // window and SDL to go with the process, as the driver's teardown of them (joining its
  // threads) is time the player only waits through.
  void leaveToProcessExit() { leaveToExit_ = true; }

  // Events since the last call go to the input and the UI; false once the window closes.
  bool pump(Engine& engine);
  // Draws the scene and the UI and shows the frame (vsync).
  void present(Engine& engine);

  InputSource& input();
  // Full screen and vertical sync of the window (install it as the game's Display).
  Display& display();
  Vec2 windowSize() const;
  // Vertical sync is asked for but the swap does not wait for the display: the caller
  // paces its frames (FramePacer) at refreshRate() frames a second.
  bool framesNeedPacing() const;
  // The refresh rate of the window's display; 0 when it is not known.
  double refreshRate() const;
  // Keeps a copy of the next presented frame, read back before it is shown.
  void keepNextFrame() { keepNext_ = true; }
  // That copy, top row first; false when none was kept.
  bool capture(RgbaImage& out) const;
  void setStats(double frameMs, double engineMs) {
    stats_.frameMs = frameMs;
    stats_.engineMs = engineMs;
  }
  // Every button the pointer clicks, by its object's path (input recording).
  void onClick(std::function<void(const std::string& path)> f);
  // A key event as SDL would deliver it ("W", "Space", "Escape"); false for unknown names.
  bool pushKey(const std::string& name, bool down);
  // Where the simulated networks' banners, rectangles and full-screen ads come from, and
  // how the close control of a full-screen ad reaches its network.
  void setAds(std::function<AdScreen()> snapshot, std::function<void(const std::string& network)> close);
  // Gamepad rumble (haptics): strength 0..1 for `ms` milliseconds; false without a pad.
  bool rumble(float strength, int ms);

 private:
  struct State;
  bool readBack(RgbaImage& out) const;
  std::unique_ptr<State> state_;
  ShellStats stats_;
  bool keepNext_ = false;
  bool leaveToExit_ = false;
};

}  // namespace rr
