/*
 * Appends records under a mutex and hands out copies, so a reader never walks a vector that
 * another thread is growing.
 */
#include "sdk/attribution_recording.h"

namespace rr {

std::vector<AdRevenueRecord> RecordingAttributionService::records() const {
  std::lock_guard lock(mutex_);
  return records_;
}

void RecordingAttributionService::clear() {
  std::lock_guard lock(mutex_);
  records_.clear();
}

void RecordingAttributionService::record(const AdRevenueRecord& r) {
  std::lock_guard lock(mutex_);
  records_.push_back(r);
}

}  // namespace rr
