#include "sdk/analytics_desktop.h"

#include <chrono>

namespace rr {

namespace {

double nowSeconds() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

DesktopAnalyticsService::DesktopAnalyticsService(std::string logPath, ContinuationQueue& queue)
    : path_(std::move(logPath)), queue_(queue), writer_([this] { run(); }) {}

DesktopAnalyticsService::~DesktopAnalyticsService() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  writer_.join();
}

bool DesktopAnalyticsService::openLog() {
  if (!log_) log_ = std::make_unique<AnalyticsEventLog>(path_);
  return log_->isOpen();
}

TaskPtr<DependencyStatus> DesktopAnalyticsService::checkAndFixDependencies() {
  auto task = makeTask<DependencyStatus>();
  auto work = std::make_shared<ContinuationQueue::Work>(queue_.begin());
  {
    std::lock_guard lock(mutex_);
    // The one dependency is a usable event log; opening it may repair it (a damaged file
    // is moved aside), which is the "fix" of the check.
    jobs_.push_back([this, task, work] {
      DependencyStatus status = openLog() ? DependencyStatus::Available : DependencyStatus::UnavailableOther;
      queue_.post(*work, [task, status] { task->complete(status); });
    });
  }
  wake_.notify_all();
  return task;
}

void DesktopAnalyticsService::record(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
  {
    std::lock_guard lock(mutex_);
    events_.push_back({name, parametersJson(parameters), nowSeconds()});
  }
  wake_.notify_all();
}

void DesktopAnalyticsService::flush() {
  std::unique_lock lock(mutex_);
  written_.wait(lock, [this] { return (events_.empty() && jobs_.empty() && !busy_) || stopping_; });
}

void DesktopAnalyticsService::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !events_.empty() || !jobs_.empty(); });
    if (events_.empty() && jobs_.empty()) break;  // stopping with nothing left
    auto jobs = std::exchange(jobs_, {});
    std::vector<LoggedEvent> batch(std::make_move_iterator(events_.begin()), std::make_move_iterator(events_.end()));
    events_.clear();
    busy_ = true;
    lock.unlock();
    for (auto& job : jobs) job();
    // A log that cannot be used has said so once; its events are dropped, not retried forever.
    if (!batch.empty() && openLog()) log_->append(batch);
    lock.lock();
    busy_ = false;
    written_.notify_all();
  }
  busy_ = false;
  written_.notify_all();
}

}  // namespace rr
