#pragma once
// Fetches and activates the remote configuration once analytics is up, retries every
// 60 s of real time while nothing new arrives, listens for real-time updates and
// publishes the active configuration through two class-wide events.
#include <string>

#include "core/component.h"
#include "core/handle.h"
#include "sdk/remote_config_service.h"
#include "services/callback_list.h"

namespace rr {

class RemoteConfigManager : public Component {
 public:
  // Persisted integer: 1 once a configuration was activated on this device.
  static constexpr const char* FirebaseRemoteConfigPref = "FirebaseRemoteConfig";
  static constexpr double kRetrySeconds = 60;

  // Raised after each fetch attempt (null when nothing could be loaded) and after each
  // real-time update has been activated.
  static inline CallbackList<RemoteConfigService*> FirebaseRemoteConfigLoadedEvent;
  static inline CallbackList<RemoteConfigService*> FirebaseRemoteConfigUpdatedEvent;

  RemoteConfigService* _remoteConfig = nullptr;
  // Scene data: gates every informational line of this class.
  bool enableRemoteConfigLogs = false;

  void InitializeRemoteConfig();
  TaskPtr<bool> FetchDataAsync();
  void FetchComplete(ServiceTask<bool>& fetchTask);
  Routine LoadRemoteConfigAgain();
  void ConfigUpdateListenerEventHandler(const ConfigUpdate& args);
  void Log(const std::string& log);

  // Back to a fresh app start (each headless run, tests).
  static void resetProcessValues();

 protected:
  void onCreated() override;
  void onDestroyed() override;

 private:
  uint64_t listener_ = 0;
  // The manager that runs; a copy made when the start scene is entered again stands down.
  static inline Registration<RemoteConfigManager> running_;
};

}  // namespace rr
