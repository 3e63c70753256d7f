/*
 * Runs posted tasks on one worker thread, in order of due time and then of a sequence number.
 * post() adds to the map and wakes the worker; run() takes the first due entry and executes it
 * with the mutex released. In Stepped mode advance() moves the clock on and sleeps on idle_ until
 * the worker reports that nothing more is due.
 */
#include "sdk/ad_network_thread.h"

#include <exception>

#include "core/log.h"

namespace rr {

AdNetworkThread::AdNetworkThread(Mode mode) : mode_(mode), start_(std::chrono::steady_clock::now()) {
  // Started in the body, when every member that run() reads is initialized.
  worker_ = std::thread([this] { run(); });
}

AdNetworkThread::~AdNetworkThread() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

double AdNetworkThread::clockNow() const {
  // While a task runs its due time is "now", so what it posts is timed from its own moment.
  if (mode_ == Mode::Stepped) return running_ ? taskTime_ : stepped_;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

double AdNetworkThread::now() const {
  std::lock_guard lock(mutex_);
  return clockNow();
}

size_t AdNetworkThread::pending() const {
  std::lock_guard lock(mutex_);
  return tasks_.size();
}

void AdNetworkThread::post(double delaySeconds, Task task) {
  if (!task) return;
  if (!(delaySeconds > 0)) delaySeconds = 0;  // NaN too
  {
    std::lock_guard lock(mutex_);
    tasks_.emplace(std::make_pair(clockNow() + delaySeconds, sequence_++), std::move(task));
  }
  wake_.notify_all();
}

void AdNetworkThread::advance(double seconds) {
  // A task calling this would wait for itself to finish, so that call returns at once.
  if (mode_ != Mode::Stepped || isNetworkThread()) return;
  std::unique_lock lock(mutex_);
  if (seconds > 0) stepped_ += seconds;
  stepping_ = true;
  wake_.notify_all();
  // An empty queue is not enough: the running task may still post another that is due. With the
  // clock at 3.0, a task due at 1.0 that posts with delay 0.5 adds one due at 1.5, which runs in
  // this same advance.
  idle_.wait(lock, [this] {
    return stopping_ || (!running_ && (tasks_.empty() || tasks_.begin()->first.first > stepped_));
  });
  stepping_ = false;
}

void AdNetworkThread::run() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (tasks_.empty()) {
      idle_.notify_all();
      wake_.wait(lock);
      continue;
    }
    auto first = tasks_.begin();
    double due = first->first.first;
    if (due > clockNow() || (mode_ == Mode::Stepped && !stepping_)) {
      idle_.notify_all();
      if (mode_ == Mode::Stepped)
        wake_.wait(lock);
      else
        wake_.wait_until(lock, start_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                            std::chrono::duration<double>(due)));
      continue;
    }
    Task task = std::move(first->second);
    tasks_.erase(first);
    running_ = true;
    taskTime_ = due;
    // Tasks may call post() or now(), which take this mutex.
    lock.unlock();
    try {
      task();
    } catch (const std::exception& e) {
      // An SDK thread must not die of a handler's failure; real SDKs swallow them too.
      Log::error(std::string("Ad network thread: an event handler failed: ") + e.what());
    } catch (...) {
      Log::error("Ad network thread: an event handler failed");
    }
    task = nullptr;  // captured state goes before the next task
    lock.lock();
    running_ = false;
  }
  idle_.notify_all();
}

}  // namespace rr
