/*
 * Drives the remote configuration from fetch to activation to event. Analytics coming up starts
 * the first fetch, whose result returns to FetchComplete on the main thread. A successful fetch is
 * activated, published and followed by a listener for later updates; an unsuccessful one publishes
 * what an earlier run left, or null, and schedules another fetch. A stored flag carries the fact
 * of an earlier activation across launches. Because the work spans callbacks that may outlive the
 * manager, each holds a Ref and tests it.
 */
#include "services/remote_config_manager.h"

#include <exception>

#include "core/log.h"
#include "core/object.h"
#include "scene/reflection.h"
#include "services/analytics_manager.h"
#include "store/store.h"

namespace rr {

void RemoteConfigManager::onCreated() {
  // Two managers would each fetch and raise every event twice.
  if (!running_.claimIfFree(this)) {
    Object::destroy(this);
    return;
  }
  object().markPersistent();
  // The subscription's id is not kept, so the Ref test is what stops a raise after destruction
  // from reaching this manager.
  Ref<RemoteConfigManager> self(this);
  // No fetch before analytics is up; a manager created after that never starts.
  AnalyticsManager::OnFirebaseInitialized.add([self] {
    if (RemoteConfigManager* m = self.get()) m->InitializeRemoteConfig();
  });
}

void RemoteConfigManager::onDestroyed() {
  running_.release(this);
  // Both tests come before defaultInstance(), so a manager that ends before analytics is up, or
  // without a listener, does not touch the service.
  if (AnalyticsManager::FirebaseInitialized && listener_) {
    RemoteConfigService::defaultInstance().removeOnConfigUpdateListener(listener_);
    listener_ = 0;
  }
}

void RemoteConfigManager::Log(const std::string& log) {
  // The full qualification is needed because inside the class the plain name Log means this
  // method.
  if (enableRemoteConfigLogs) ::rr::Log::info(log);
}

void RemoteConfigManager::InitializeRemoteConfig() {
  Log("Remote Config: Initializing Remote Config...");
  FetchDataAsync();
}

TaskPtr<bool> RemoteConfigManager::FetchDataAsync() {
  Log("Remote Config: Fetching data...");
  // Zero is the accepted age of cached data: no earlier fetch counts as recent enough to stand in
  // for this one.
  TaskPtr<bool> task = RemoteConfigService::defaultInstance().fetch(std::chrono::seconds(0));
  Ref<RemoteConfigManager> self(this);
  task->continueWithOnMainThread([self](ServiceTask<bool>& t) {
    if (RemoteConfigManager* m = self.get()) m->FetchComplete(t);
  });
  return task;
}

// A task that completed without a fault is not yet a success; lastFetchStatus in the service's
// info decides which way to go.
void RemoteConfigManager::FetchComplete(ServiceTask<bool>& fetchTask) {
  if (!fetchTask.isCompleted()) {
    ::rr::Log::error("Remote Config: Retrieval hasn't finished.");
    return;
  }
  if (fetchTask.isFaulted()) {
    ::rr::Log::error("Remote Config: Fetch task faulted - " + fetchTask.error());
    return;
  }
  ConfigInfo info;
  try {
    _remoteConfig = &RemoteConfigService::defaultInstance();
    info = _remoteConfig->info();
  } catch (const std::exception& e) {
    ::rr::Log::error(std::string("Remote Config: Error accessing ConfigInfo - ") + e.what());
    return;
  }

  Ref<RemoteConfigManager> self(this);
  if (info.lastFetchStatus == LastFetchStatus::Success) {
    // Fetched values are not served until activated, so the event waits for the activation. The
    // info is captured by value because this function has returned by then.
    _remoteConfig->activate()->continueWithOnMainThread([self, info](ServiceTask<bool>&) {
      RemoteConfigManager* m = self.get();
      if (!m) return;
      m->Log("Remote Config: Remote data loaded and ready for use. Last fetch time " + formatFetchTime(info.fetchTime) +
             ".");
      // Stored before the raise, so subscribers already see the flag. On a later launch it lets an
      // unsuccessful fetch publish the earlier configuration.
      Store::active().setInt(FirebaseRemoteConfigPref, 1);
      FirebaseRemoteConfigLoadedEvent(m->_remoteConfig);
      // Subscribers may have destroyed us.
      if (!self.get()) return;
      m->listener_ = m->_remoteConfig->addOnConfigUpdateListener([self](const ConfigUpdate& update) {
        if (RemoteConfigManager* live = self.get()) live->ConfigUpdateListenerEventHandler(update);
      });
    });
    return;
  }

  // On a device that has yet to activate anything the flag reads 0 and subscribers get null; after
  // one activation they get the service with its earlier values.
  if (Store::active().getInt(FirebaseRemoteConfigPref, 0) == 1) {
    Log("Remote Config: Data loaded from previous state...");
    FirebaseRemoteConfigLoadedEvent(_remoteConfig);
  } else {
    Log("Remote Config: Data not loaded or not available yet...");
    FirebaseRemoteConfigLoadedEvent(nullptr);
  }
  // A retry follows in both cases, unless a subscriber destroyed this manager during the raise.
  if (self.get()) startRoutine(LoadRemoteConfigAgain());
}

// Waits once and does not loop: the new fetch ends in FetchComplete, which starts this routine
// again if that fetch is unsuccessful too.
Routine RemoteConfigManager::LoadRemoteConfigAgain() {
  co_await waitRealSeconds(kRetrySeconds);
  InitializeRemoteConfig();
}

void RemoteConfigManager::ConfigUpdateListenerEventHandler(const ConfigUpdate& args) {
  if (args.error != ConfigUpdateError::None) {
    Log(std::string("Remote Config: Error occurred while listening: ") + configUpdateErrorName(args.error));
    return;
  }
  std::string keys;
  // The separator goes before each key but the first, so keys a and b give "a, b".
  for (const std::string& k : args.updatedKeys) keys += (keys.empty() ? "" : ", ") + k;
  Log("Remote Config: Updated keys: " + keys);
  if (!_remoteConfig) _remoteConfig = &RemoteConfigService::defaultInstance();
  Ref<RemoteConfigManager> self(this);
  // An update needs activation as well, but raises the updated event, not the loaded one.
  _remoteConfig->activate()->continueWithOnMainThread([self](ServiceTask<bool>&) {
    RemoteConfigManager* m = self.get();
    if (!m) return;
    m->Log("Remote Config: Remote data updated and ready for use...");
    Store::active().setInt(FirebaseRemoteConfigPref, 1);
    FirebaseRemoteConfigUpdatedEvent(m->_remoteConfig);
  });
}

// Clearing the events also drops other objects' subscriptions, so they must subscribe again
// afterwards.
void RemoteConfigManager::resetProcessValues() {
  FirebaseRemoteConfigLoadedEvent.clear();
  FirebaseRemoteConfigUpdatedEvent.clear();
  running_.reset();
}

RR_REFLECT(RemoteConfigManager) {
  t.field("enableRemoteConfigLogs", &RemoteConfigManager::enableRemoteConfigLogs);
  t.operation("InitializeRemoteConfig", &RemoteConfigManager::InitializeRemoteConfig);
}

}  // namespace rr
