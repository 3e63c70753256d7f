#pragma once
// The analytics service: a dependency check, a collection switch and fire-and-forget
// events with or without parameters. The game reaches the installed one through
// AnalyticsService::active(); the app installs the desktop event log, tests a double.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "sdk/service_task.h"

namespace rr {

// What the dependency check reports. Everything but Available names why the service
// cannot be used.
enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdaterequired,
  UnavailableUpdating,
  UnavailableOther,
};

const char* dependencyStatusName(DependencyStatus status);

// One event parameter: a name and a text, whole-number or floating-point value.
struct AnalyticsParameter {
  std::string name;
  std::variant<std::string, int64_t, double> value;

  AnalyticsParameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
  AnalyticsParameter(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
  AnalyticsParameter(std::string n, int64_t v) : name(std::move(n)), value(v) {}
  AnalyticsParameter(std::string n, int v) : name(std::move(n)), value(int64_t{v}) {}
  AnalyticsParameter(std::string n, double v) : name(std::move(n)), value(v) {}
  bool operator==(const AnalyticsParameter&) const = default;
};

// A parameter list as JSON object text: {"name": value, ...} in the given order.
std::string parametersJson(const std::vector<AnalyticsParameter>& parameters);

class AnalyticsService {
 public:
  // The service's standard login event.
  static constexpr const char* kEventLogin = "login";

  virtual ~AnalyticsService() = default;

  // Completes (on the main thread) with the status; the work itself runs elsewhere.
  virtual TaskPtr<DependencyStatus> checkAndFixDependencies() = 0;

  // On by default; while off, events are dropped.
  void setAnalyticsCollectionEnabled(bool enabled) { collection_ = enabled; }
  bool analyticsCollectionEnabled() const { return collection_; }

  // Fire and forget, from any thread.
  void logEvent(const std::string& name);
  void logEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters);

  // The installed service; never null: without one, a service that cannot be used
  // answers (its dependency check reports UnavailableOther and it keeps nothing).
  static AnalyticsService& active();
  // The caller keeps `service` alive while installed; nullptr restores the fallback.
  static void setActive(AnalyticsService* service);

  // Told of every event the service takes (the scenario trace), on the logging thread.
  using SentListener = std::function<void(const std::string& name, const std::vector<AnalyticsParameter>& parameters)>;
  static void setSentListener(SentListener listener);

 protected:
  // Keeps one event; called only while collection is on.
  virtual void record(const std::string& name, const std::vector<AnalyticsParameter>& parameters) = 0;

 private:
  std::atomic<bool> collection_{true};
};

}  // namespace rr
