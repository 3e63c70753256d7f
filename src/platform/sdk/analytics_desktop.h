#pragma once
// The desktop analytics service: events go to the SQLite event log in the data folder.
// Appends run on a writer thread so a disk sync never stalls a frame; the dependency
// check opens the log there and answers through the continuation queue.
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "sdk/analytics_event_log.h"
#include "sdk/analytics_service.h"
#include "sdk/continuation_queue.h"

namespace rr {

class DesktopAnalyticsService : public AnalyticsService {
 public:
  // `logPath` empty: the log is kept in memory. `queue` outlives the service.
  DesktopAnalyticsService(std::string logPath, ContinuationQueue& queue);
  ~DesktopAnalyticsService() override;  // writes what is still queued, then stops

  TaskPtr<DependencyStatus> checkAndFixDependencies() override;

  // Blocks until every event taken so far is in the log (or refused by it).
  void flush();
  const std::string& logPath() const { return path_; }

 protected:
  void record(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;

 private:
  void run();
  bool openLog();  // writer thread

  std::string path_;
  ContinuationQueue& queue_;
  std::unique_ptr<AnalyticsEventLog> log_;  // writer thread only

  std::mutex mutex_;
  std::condition_variable wake_, written_;
  std::deque<LoggedEvent> events_;
  std::deque<std::function<void()>> jobs_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread writer_;
};

}  // namespace rr
