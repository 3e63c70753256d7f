#pragma once
// The simulated ad services a run of the game uses, installed for the lifetime of this
// object: both networks, consent and attribution as assets/services.json describes them
// (with a scenario's `ads` member merged over), the installed-package list cross
// promotion checks, and what the scenario runner sees of them (ads shown and closed).
#include <string>

#include "core/engine.h"
#include "net/package_manager.h"
#include "sdk/ad_screen.h"
#include "sdk/ad_services_desktop.h"

namespace rr {

class ContinuationQueue;

struct AdsOptions {
  std::string assetsDir;  // where services.json is
  std::string dataPath;   // revenue records go to ad_revenue.jsonl there; empty: log only
  bool deterministic = false;  // headless: the networks' threads move with the engine
  ContinuationQueue* resultQueue = nullptr;  // where cross promotion hands its downloads back
};

class AdsSetup {
 public:
  AdsSetup(Engine& engine, const AdsOptions& options);
  ~AdsSetup();
  AdsSetup(const AdsSetup&) = delete;
  AdsSetup& operator=(const AdsSetup&) = delete;

  DesktopAdServices& services() { return services_; }
  // What both networks have on screen, in the profile's screen units.
  std::vector<AdViewState> views();
  std::vector<AdOverlayState> overlays();
  int screenWidth() const { return services_.profile().screenWidth(); }
  int screenHeight() const { return services_.profile().screenHeight(); }
  // The close control of a full-screen ad of `network`.
  void close(const std::string& network);

  // Applies a scenario's `ads` member (nullptr: the file's profile alone).
  bool applyScenario(const nlohmann::json* overrides, std::string& error);

 private:
  Engine& engine_;
  std::string servicesFile_;
  DesktopAdServices services_;
  ListPackageManager packages_;
};

}  // namespace rr
