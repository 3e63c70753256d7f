#pragma once
// The window as the player sets it: full screen or a window, and whether frames wait for
// the display (vertical sync). The desktop build installs its window; without one, the
// settings are only kept (headless runs and tests), so they read back as they were set.
namespace rr {

class Display {
 public:
  virtual ~Display();
  // False when the window could not change; it then stays as it was.
  virtual bool setFullScreen(bool fullScreen) = 0;
  virtual bool setVSync(bool vSync) = 0;
  virtual bool fullScreen() const = 0;
  virtual bool vSync() const = 0;

  // The installed display, or the one that only keeps the settings.
  static Display& current();
  // Not owned; the caller keeps it alive while installed. nullptr uninstalls.
  static void install(Display* display);
  // Only undoes `display`'s own install (for destructors).
  static void uninstall(const Display* display);
};

// Keeps what it is told.
class KeptDisplay : public Display {
 public:
  bool setFullScreen(bool fullScreen) override {
    fullScreen_ = fullScreen;
    return true;
  }
  bool setVSync(bool vSync) override {
    vSync_ = vSync;
    return true;
  }
  bool fullScreen() const override { return fullScreen_; }
  bool vSync() const override { return vSync_; }

 private:
  bool fullScreen_ = false;
  bool vSync_ = true;
};

}  // namespace rr
