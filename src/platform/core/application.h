#pragma once
// What the game asks of the application it runs in: quit, focus and pause, its package
// identifier, opening an address, internet reachability and the persistent data folder.
#include <atomic>
#include <string>
#include <vector>

namespace rr {

class Engine;

// Opens an address with the system's handler. Implementations never pass the address
// through a shell.
class Launcher {
 public:
  virtual ~Launcher() = default;
  virtual bool open(const std::string& address) = 0;
};

// Keeps every address asked for; headless runs and tests.
class RecordingLauncher : public Launcher {
 public:
  bool open(const std::string& address) override {
    opened.push_back(address);
    return true;
  }
  std::vector<std::string> opened;
};

// Hands the address to xdg-open as one argument of a spawned process.
class DesktopLauncher : public Launcher {
 public:
  bool open(const std::string& address) override;
  // Store addresses have no desktop handler: they open the store's web page instead.
  static std::string desktopAddress(const std::string& address);
};

class Application {
 public:
  explicit Application(Engine& engine) : engine_(engine) {}

  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  const std::string& identifier() const { return identifier_; }
  void setIdentifier(std::string id) { identifier_ = std::move(id); }

  bool focused() const { return focused_; }
  bool paused() const { return paused_; }
  // Each change is told to every live component (focus and pause callbacks).
  void setFocus(bool focused);
  void setPaused(bool paused);

  // Checked address handed to the launcher; false when refused or it failed.
  bool openURL(const std::string& address);
  void setLauncher(Launcher* launcher) { launcher_ = launcher; }
  Launcher* launcher() const { return launcher_; }

  bool internetReachable() const { return reachable_; }
  void setInternetReachable(bool reachable) { reachable_ = reachable; }

  const std::string& dataPath() const { return dataPath_; }
  void setDataPath(std::string path) { dataPath_ = std::move(path); }
  // The user's data folder for this game: $XDG_DATA_HOME or ~/.local/share, then the game's folder.
  static std::string defaultDataPath();

 private:
  Engine& engine_;
  std::string identifier_ = "com.ragdollrumble.game";
  std::string dataPath_;
  Launcher* launcher_ = nullptr;
  bool quitRequested_ = false;
  bool focused_ = true;
  bool paused_ = false;
  std::atomic<bool> reachable_{true};  // also asked by services off the main thread
};

}  // namespace rr
