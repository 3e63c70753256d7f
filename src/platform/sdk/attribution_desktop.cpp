/*
 * Formats each record once and uses the same text for the log and the file. The file is opened by
 * the first record that needs it and stays open until destruction.
 */
#include "sdk/attribution_desktop.h"

#include "core/log.h"

namespace rr {

DesktopAttributionService::DesktopAttributionService(std::string filePath) : path_(std::move(filePath)) {}

DesktopAttributionService::~DesktopAttributionService() {
  if (file_) std::fclose(file_);
}

std::vector<AdRevenueRecord> DesktopAttributionService::records() const {
  std::lock_guard lock(mutex_);
  return records_;
}

void DesktopAttributionService::record(const AdRevenueRecord& r) {
  const std::string line = adRevenueJson(r);
  Log::info("Attribution: ad revenue " + line);
  std::lock_guard lock(mutex_);
  records_.push_back(r);
  // One failed open or write sets fileFailed_, after which later records skip the file for good.
  if (path_.empty() || fileFailed_) return;
  if (!file_) file_ = std::fopen(path_.c_str(), "ab");
  // Flushing after each line keeps finished records out of the stdio buffer, where a crash would
  // lose them.
  if (!file_ || std::fputs((line + "\n").c_str(), file_) < 0 || std::fflush(file_) != 0) {
    // Said once; the records stay in memory and in the log.
    fileFailed_ = true;
    Log::warning("Attribution: cannot write " + path_ + "; revenue records are kept in the log only");
  }
}

}  // namespace rr
