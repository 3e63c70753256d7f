#pragma once
// An attribution service that keeps what it is sent, for tests.
#include <mutex>
#include <vector>

#include "sdk/attribution_service.h"

namespace rr {

class RecordingAttributionService : public AttributionService {
 public:
  std::vector<AdRevenueRecord> records() const;
  void clear();

 protected:
  void record(const AdRevenueRecord& record) override;

 private:
  mutable std::mutex mutex_;
  std::vector<AdRevenueRecord> records_;
};

}  // namespace rr
