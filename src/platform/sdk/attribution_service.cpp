/*
 * Passes each tracked record first to the service's own record() and then to one listener shared
 * by the whole process. The installed service and that listener sit in a single registry behind
 * one mutex. While no service is installed, one that drops records answers, yet the listener is
 * still told.
 */
#include "sdk/attribution_service.h"

#include <mutex>
#include <nlohmann/json.hpp>

namespace rr {

namespace {

class NoAttribution : public AttributionService {
 protected:
  void record(const AdRevenueRecord&) override {}
};

struct AttributionRegistry {
  std::mutex mutex;
  AttributionService* active = nullptr;
  AttributionService::RevenueListener listener;
};

AttributionRegistry& attributionRegistry() {
  static AttributionRegistry r;
  return r;
}

}  // namespace

std::string adRevenueJson(const AdRevenueRecord& r) {
  // The ordered variant keeps members as inserted; the plain json type would sort them by key.
  nlohmann::ordered_json j{{"source", r.source},
                           {"revenue", r.revenue},
                           {"currency", r.currency},
                           {"revenueNetwork", r.revenueNetwork},
                           {"revenueUnit", r.revenueUnit},
                           {"revenuePlacement", r.revenuePlacement}};
  // Indent -1 keeps the text on one line, and invalid UTF-8 is replaced instead of throwing.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void AttributionService::trackAdRevenue(const AdRevenueRecord& r) {
  record(r);
  // Copied under the lock but called after it, so a listener may replace itself without
  // deadlocking.
  RevenueListener listener;
  {
    std::lock_guard lock(attributionRegistry().mutex);
    listener = attributionRegistry().listener;
  }
  if (listener) listener(r);
}

AttributionService& AttributionService::active() {
  static NoAttribution fallback;
  std::lock_guard lock(attributionRegistry().mutex);
  return attributionRegistry().active ? *attributionRegistry().active : fallback;
}

void AttributionService::setActive(AttributionService* service) {
  std::lock_guard lock(attributionRegistry().mutex);
  attributionRegistry().active = service;
}

void AttributionService::setRevenueListener(RevenueListener listener) {
  std::lock_guard lock(attributionRegistry().mutex);
  attributionRegistry().listener = std::move(listener);
}

}  // namespace rr
