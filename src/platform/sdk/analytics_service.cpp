/*
 * Routes analytics events to whichever service is active. logEvent() hands an event to the
 * service's own record() and then to one process-wide listener. The active service and the
 * listener share a registry behind one mutex, and a built-in service that drops events steps in
 * while none is set.
 */
#include "sdk/analytics_service.h"

#include <mutex>
#include <nlohmann/json.hpp>

namespace rr {

namespace {

// The fallback: nothing to send events to.
class UnavailableAnalytics : public AnalyticsService {
 public:
  TaskPtr<DependencyStatus> checkAndFixDependencies() override {
    auto task = makeTask<DependencyStatus>();
    task->complete(DependencyStatus::UnavailableOther);
    return task;
  }

 protected:
  void record(const std::string&, const std::vector<AnalyticsParameter>&) override {}
};

struct AnalyticsRegistry {
  std::mutex mutex;
  AnalyticsService* active = nullptr;
  AnalyticsService::SentListener listener;
};

// Built on first use, so it is ready even for calls made during static initialization.
AnalyticsRegistry& analyticsRegistry() {
  static AnalyticsRegistry r;
  return r;
}

UnavailableAnalytics& fallbackAnalytics() {
  static UnavailableAnalytics f;
  return f;
}

}  // namespace

const char* dependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  // Reached only by a value outside the enumerators; without a default case, compilers can warn
  // when a new one is not handled.
  return "UnavailableOther";
}

std::string parametersJson(const std::vector<AnalyticsParameter>& parameters) {
  // Keeps the parameters in the order given. A repeated name overwrites the earlier value: a=1
  // then a=2 gives {"a":2}.
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (const AnalyticsParameter& p : parameters)
    std::visit([&](const auto& v) { out[p.name] = v; }, p.value);
  // Names and values come from anywhere (ad networks): never fail on bad UTF-8.
  return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void AnalyticsService::logEvent(const std::string& name) { logEvent(name, {}); }

void AnalyticsService::logEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
  // With collection off, neither the service nor the listener sees the event.
  if (!collection_) return;
  record(name, parameters);
  SentListener listener;
  {
    // The listener is copied under the lock and called after it is released, so it may itself log
    // events or replace the listener without deadlock.
    std::lock_guard lock(analyticsRegistry().mutex);
    listener = analyticsRegistry().listener;
  }
  if (listener) listener(name, parameters);
}

AnalyticsService& AnalyticsService::active() {
  // The lock covers only the lookup; the returned reference is used without it, so a service must
  // outlive its callers.
  std::lock_guard lock(analyticsRegistry().mutex);
  return analyticsRegistry().active ? *analyticsRegistry().active : fallbackAnalytics();
}

// Stores the pointer without owning it; null brings back the fallback.
void AnalyticsService::setActive(AnalyticsService* service) {
  std::lock_guard lock(analyticsRegistry().mutex);
  analyticsRegistry().active = service;
}

void AnalyticsService::setSentListener(SentListener listener) {
  std::lock_guard lock(analyticsRegistry().mutex);
  analyticsRegistry().listener = std::move(listener);
}

}  // namespace rr
