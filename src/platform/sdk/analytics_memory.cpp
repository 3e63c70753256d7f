/*
 * Holds dependency checks as pending tasks until answer() completes them, and collects recorded
 * events under a mutex, handing out copies.
 */
#include "sdk/analytics_memory.h"

#include <thread>

namespace rr {

TaskPtr<DependencyStatus> MemoryAnalyticsService::checkAndFixDependencies() {
  ++asked_;
  auto task = makeTask<DependencyStatus>();
  pending_.push_back(task);
  if (autoAnswer_) answer(*autoAnswer_);
  return task;
}

void MemoryAnalyticsService::answer(DependencyStatus status) {
  // Emptying the list first means a check asked for while these complete waits for the next
  // answer.
  auto tasks = std::exchange(pending_, {});
  for (auto& task : tasks) {
    if (!queue_) {
      task->complete(status);
      continue;
    }
    // The work is registered before the thread starts, and the join means each post is done before
    // the next task's turn, so answers are queued in order.
    ContinuationQueue::Work work = queue_->begin();
    std::thread([q = queue_, task, status, w = std::move(work)]() mutable {
      q->post(w, [task, status] { task->complete(status); });
    }).join();
  }
}

void MemoryAnalyticsService::record(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
  std::lock_guard lock(mutex_);
  events_.push_back({name, parameters});
}

std::vector<MemoryAnalyticsService::Event> MemoryAnalyticsService::events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

std::vector<std::string> MemoryAnalyticsService::names() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const Event& e : events_) out.push_back(e.name);
  return out;
}

void MemoryAnalyticsService::clear() {
  std::lock_guard lock(mutex_);
  events_.clear();
}

}  // namespace rr
