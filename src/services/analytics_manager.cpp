/*
 * Brings up the analytics service and sends named events to it. The first frame starts a short
 * wait, then a dependency check; only an available result leads to initialization and the login
 * event, and until then trigger calls return without doing anything. The state flags are static,
 * so events can be triggered without an instance at hand, while running_ admits one manager at a
 * time.
 */
#include "services/analytics_manager.h"

#include "core/log.h"
#include "core/object.h"
#include "scene/reflection.h"

namespace rr {

namespace {

// Cleans the name in place; false when it is too long to send. Length is counted in
// UTF-16 units, the service's own measure.
bool cleanEventName(std::string& name) {
  size_t units = 0;
  for (char& c : name) {
    // Each replacement is one character for one, so the length is unaffected: "level 1-2:boss"
    // becomes "level_1_2_boss" and logs three lines.
    if (c == ' ' || c == '-' || c == ':') {
      Log::info(std::string("Special character found ") + c);
      c = '_';
    }
    const auto b = static_cast<unsigned char>(c);
    // Counts UTF-16 units from UTF-8 bytes. Continuation bytes add nothing, a lead byte adds one,
    // and a four-byte lead adds two for its surrogate pair: a two-byte "é" counts 1, a four-byte
    // emoji 2.
    if ((b & 0xC0) != 0x80) units += b >= 0xF0 ? 2 : 1;
  }
  // A name exactly at the limit still passes.
  if (units > AnalyticsManager::kMaxEventNameLength) {
    Log::error("Error: Event Name exceed 40 characters, Firebase event will not trigger...");
    return false;
  }
  return true;
}

}  // namespace

void AnalyticsManager::onCreated() {
  // A second start-up would send a second login and start a second configuration fetch.
  if (!running_.claimIfFree(this)) {
    Object::destroy(this);
    return;
  }
  object().markPersistent();
}

void AnalyticsManager::onDestroyed() { running_.release(this); }

void AnalyticsManager::onFirstFrame() {
  _canTriggerFirebaseEvent = analyticsEnvironment == AnalyticsEnvironment::Release;
  startRoutine(AssignDelay());
}

Routine AnalyticsManager::AssignDelay() {
  co_await waitSeconds(0.1);
  Ref<AnalyticsManager> self(this);
  AnalyticsService::active().checkAndFixDependencies()->continueWithOnMainThread(
      [self](ServiceTask<DependencyStatus>& task) {
        AnalyticsManager* manager = self.get();
        if (!manager) return;
        // A faulted task has no result to read, so it is mapped to a failure status.
        manager->dependenciesChecked(task.isFaulted() ? DependencyStatus::UnavailableOther : task.result());
      });
}

// Any status but Available leaves FirebaseInitialized as it is, and nothing here repeats the
// check.
void AnalyticsManager::dependenciesChecked(DependencyStatus status) {
  _dependencyStatus = status;
  if (status == DependencyStatus::Available) {
    InitializeFirebase();
    return;
  }
  Log::error(std::string("Could not resolve all Firebase dependencies: ") + dependencyStatusName(status));
}

void AnalyticsManager::InitializeFirebase() {
  AnalyticsService::active().setAnalyticsCollectionEnabled(true);
  if (!OnFirebaseInitialized.empty()) OnFirebaseInitialized();
  // Must come before the login, which goes through TriggerFirebaseEvent and would be dropped while
  // this is false.
  FirebaseInitialized = true;
  AnalyticsLogin();
}

void AnalyticsManager::AnalyticsLogin() { TriggerFirebaseEvent(AnalyticsService::kEventLogin); }

void AnalyticsManager::TriggerFirebaseEvent(const std::string& eventName) {
  if (!FirebaseInitialized) return;
  // Cleaning rewrites the string in place, so it works on a copy and the caller's name stays
  // intact.
  std::string name = eventName;
  if (!cleanEventName(name)) return;
  // There is no editor build, so the line is always the device's.
  Log::info("Firebase Event Triggered : " + name);
  // In development the name is still cleaned, checked and logged; only the sending is left out.
  if (_canTriggerFirebaseEvent)
    AnalyticsService::active().logEvent(name);
  else
    Log::info("Could not report firebase Event in development environment...");
}

void AnalyticsManager::TriggerFirebaseEvent(const std::string& eventName,
                                            const std::vector<AnalyticsParameter>& parameter) {
  if (!FirebaseInitialized) return;
  std::string name = eventName;
  if (!cleanEventName(name)) return;
  Log::info("Firebase Event Triggered : " + name);
  AnalyticsService::active().logEvent(name, parameter);
}

// Static state outlives the instances, so it is put back by hand; freeing the registration lets a
// new manager claim it and initialize again.
void AnalyticsManager::resetProcessValues() {
  FirebaseInitialized = false;
  _canTriggerFirebaseEvent = false;
  OnFirebaseInitialized.clear();
  running_.reset();
}

RR_ENUM(AnalyticsEnvironment, {{"Development", AnalyticsEnvironment::Development},
                               {"Release", AnalyticsEnvironment::Release}});
RR_ENUM(DependencyStatus, {{"Available", DependencyStatus::Available},
                           {"UnavailableDisabled", DependencyStatus::UnavailableDisabled},
                           {"UnavailableInvalid", DependencyStatus::UnavailableInvalid},
                           {"UnavailableMissing", DependencyStatus::UnavailableMissing},
                           {"UnavailablePermission", DependencyStatus::UnavailablePermission},
                           {"UnavailableUpdaterequired", DependencyStatus::UnavailableUpdaterequired},
                           {"UnavailableUpdating", DependencyStatus::UnavailableUpdating},
                           {"UnavailableOther", DependencyStatus::UnavailableOther}});

RR_REFLECT(AnalyticsManager) {
  t.field("analyticsEnvironment", &AnalyticsManager::analyticsEnvironment);
  t.field("_dependencyStatus", &AnalyticsManager::_dependencyStatus);
  t.staticField("FirebaseInitialized", &AnalyticsManager::FirebaseInitialized);
  t.staticField("_canTriggerFirebaseEvent", &AnalyticsManager::_canTriggerFirebaseEvent);
  t.operation("InitializeFirebase", &AnalyticsManager::InitializeFirebase);
  // TriggerFirebaseEvent is overloaded, so its bare address would be ambiguous; triggerOperation
  // is registered under that name instead.
  t.operation("TriggerFirebaseEvent", &AnalyticsManager::triggerOperation);
  t.staticOperation("AnalyticsLogin", [] { AnalyticsManager::AnalyticsLogin(); });
}

}  // namespace rr
