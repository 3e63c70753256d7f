#pragma once
// The attribution service: one ad-revenue record per paid impression. Fire and forget,
// from any thread. The game reaches the installed service through active(); without
// one, records are dropped. Every record taken is told to the revenue listener (the
// scenario trace).
#include <functional>
#include <string>

namespace rr {

struct AdRevenueRecord {
  std::string source;  // which SDK reported it ("admob_sdk", "applovin_max_sdk")
  double revenue = 0;
  std::string currency;
  std::string revenueNetwork;
  std::string revenueUnit;       // empty when the source gives none
  std::string revenuePlacement;  // empty when the source gives none
  bool operator==(const AdRevenueRecord&) const = default;
};

// The record as one JSON object text, members in declaration order.
std::string adRevenueJson(const AdRevenueRecord& record);

class AttributionService {
 public:
  virtual ~AttributionService() = default;

  void trackAdRevenue(const AdRevenueRecord& record);

  static AttributionService& active();
  // The caller keeps `service` alive while installed; nullptr restores the fallback.
  static void setActive(AttributionService* service);

  using RevenueListener = std::function<void(const AdRevenueRecord& record)>;
  static void setRevenueListener(RevenueListener listener);

 protected:
  virtual void record(const AdRevenueRecord& record) = 0;
};

}  // namespace rr
