#pragma once
// The game's one gateway to the analytics service. It brings the service up a moment
// after start, sends the login event, and from then on cleans event names to the
// service's rules, refuses names that are too long, and sends them in a release build.
#include <string>
#include <vector>

#include "core/component.h"
#include "core/handle.h"
#include "sdk/analytics_service.h"
#include "services/callback_list.h"

namespace rr {

enum class AnalyticsEnvironment { Development = 0, Release = 1 };

class AnalyticsManager : public Component {
 public:
  // Scene data.
  AnalyticsEnvironment analyticsEnvironment = AnalyticsEnvironment::Development;
  // What the service's dependency check reported.
  DependencyStatus _dependencyStatus = DependencyStatus::UnavailableOther;

  static inline bool FirebaseInitialized = false;
  static inline CallbackList<> OnFirebaseInitialized;
  static inline bool _canTriggerFirebaseEvent = false;

  // Names over this many characters, after cleaning, are refused.
  static constexpr size_t kMaxEventNameLength = 40;

  static void TriggerFirebaseEvent(const std::string& eventName);
  static void TriggerFirebaseEvent(const std::string& eventName, const std::vector<AnalyticsParameter>& parameter);
  static void AnalyticsLogin();
  void InitializeFirebase();
  Routine AssignDelay();

  // The plain event as a bindable operation (scenarios, UI bindings).
  void triggerOperation(const std::string& eventName) { TriggerFirebaseEvent(eventName); }

  // Back to a fresh app start (each headless run, tests).
  static void resetProcessValues();

 protected:
  void onCreated() override;
  void onFirstFrame() override;
  void onDestroyed() override;

 private:
  void dependenciesChecked(DependencyStatus status);
  // The manager that runs; a copy made when the start scene is entered again stands down.
  static inline Registration<AnalyticsManager> running_;
};

}  // namespace rr
