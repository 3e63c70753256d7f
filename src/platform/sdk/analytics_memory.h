#pragma once
// Test double of the analytics service: keeps events in memory and lets the test decide
// when and how the dependency check answers, on the main thread or from another thread.
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sdk/analytics_service.h"
#include "sdk/continuation_queue.h"

namespace rr {

class MemoryAnalyticsService : public AnalyticsService {
 public:
  struct Event {
    std::string name;
    std::vector<AnalyticsParameter> parameters;
  };

  // Without a queue, answers run on the calling thread.
  explicit MemoryAnalyticsService(ContinuationQueue* queue = nullptr) : queue_(queue) {}

  // Checks answer at once with this status; nullopt: they wait for answer().
  void setAutoAnswer(std::optional<DependencyStatus> status) { autoAnswer_ = status; }
  TaskPtr<DependencyStatus> checkAndFixDependencies() override;
  size_t checksAsked() const { return asked_; }
  bool checkPending() const { return !pending_.empty(); }
  // Answers every waiting check. With a queue, the answer is posted from a thread of its
  // own (as a real service does) and lands at the queue's next drain.
  void answer(DependencyStatus status);

  std::vector<Event> events() const;
  std::vector<std::string> names() const;
  void clear();

 protected:
  void record(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;

 private:
  ContinuationQueue* queue_;
  std::optional<DependencyStatus> autoAnswer_ = DependencyStatus::Available;
  std::vector<TaskPtr<DependencyStatus>> pending_;
  size_t asked_ = 0;
  mutable std::mutex mutex_;
  std::vector<Event> events_;
};

}  // namespace rr
