#pragma once
// The attribution service on this machine: every ad-revenue record is written to the
// log ("Attribution: ad revenue {...}", which puts it in the scenario trace) and, with a
// file path, appended to that file as one JSON line. Any thread.
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "sdk/attribution_service.h"

namespace rr {

class DesktopAttributionService : public AttributionService {
 public:
  // `filePath` empty: the log and memory only.
  explicit DesktopAttributionService(std::string filePath = {});
  ~DesktopAttributionService() override;
  DesktopAttributionService(const DesktopAttributionService&) = delete;
  DesktopAttributionService& operator=(const DesktopAttributionService&) = delete;

  std::vector<AdRevenueRecord> records() const;
  const std::string& filePath() const { return path_; }

 protected:
  void record(const AdRevenueRecord& record) override;

 private:
  std::string path_;
  mutable std::mutex mutex_;
  std::FILE* file_ = nullptr;
  bool fileFailed_ = false;
  std::vector<AdRevenueRecord> records_;
};

}  // namespace rr
