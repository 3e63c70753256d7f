#pragma once
// The outside services a run of the game uses, installed for the lifetime of this object:
// the continuation queue in the engine's frame, the analytics event log in the data
// folder, the remote configuration from its address (the bundled file unless told
// otherwise) with its activated values in the data folder. Also what the scenario runner
// sees of them: every analytics event in the trace, and its `remoteConfig` member as the
// document the remote configuration serves.
#include <memory>
#include <string>

#include "core/engine.h"
#include "sdk/analytics_desktop.h"
#include "sdk/continuation_queue.h"
#include "sdk/remote_config_desktop.h"

namespace rr {

struct ServicesOptions {
  std::string dataPath;       // empty: nothing is kept across runs
  std::string assetsDir;      // where the bundled remote-config.json is
  // Address; empty: the bundled file. Under the runner it serves when the scenario has
  // no `remoteConfig` member.
  std::string remoteConfig;
  // Headless runs: results land in the frame after their work began, and the fetch time
  // counts the engine's real time from the epoch, so a run repeats byte for byte.
  bool deterministic = false;
  double fetchTimeoutSeconds = 10;
  double pollSeconds = 60;
};

class ServicesSetup {
 public:
  // Files inside the data folder.
  static constexpr const char* kActivatedConfigFile = "remote-config-active.json";

  // Also starts the game's services from a clean slate (class-wide state of the
  // analytics and remote-configuration components), as a fresh app start would.
  ServicesSetup(Engine& engine, const ServicesOptions& options);
  ~ServicesSetup();
  ServicesSetup(const ServicesSetup&) = delete;
  ServicesSetup& operator=(const ServicesSetup&) = delete;

  ContinuationQueue& queue() { return queue_; }
  DesktopAnalyticsService& analytics() { return *analytics_; }
  DesktopRemoteConfigService& remoteConfig() { return *remoteConfig_; }

 private:
  Engine& engine_;
  ContinuationQueue queue_;
  std::unique_ptr<DesktopAnalyticsService> analytics_;
  std::unique_ptr<DesktopRemoteConfigService> remoteConfig_;
  bool ownsMemberHandler_ = false;
  bool addressGiven_ = false;
};

}  // namespace rr
