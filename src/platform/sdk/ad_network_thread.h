#pragma once
// The thread a simulated ad network works on. Tasks are posted with a delay and run on
// the network's own thread, in order of due time (ties in posting order).
//
// RealTime: the thread follows the wall clock, as a real SDK's does (the desktop build).
// Stepped: the network's clock moves only when the main thread calls advance(), which
// lets the thread run everything now due and waits for it; between two advances the
// thread runs nothing, not even a task posted with no delay. A run then raises the same
// events at the same frames in the same order on every run (headless runs, tests), still
// off the main thread.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace rr {

class AdNetworkThread {
 public:
  enum class Mode { RealTime, Stepped };
  using Task = std::function<void()>;

  explicit AdNetworkThread(Mode mode);
  ~AdNetworkThread();  // drops what is still queued and joins
  AdNetworkThread(const AdNetworkThread&) = delete;
  AdNetworkThread& operator=(const AdNetworkThread&) = delete;

  Mode mode() const { return mode_; }
  // Any thread, tasks included.
  void post(double delaySeconds, Task task);
  // Seconds on the network's clock.
  double now() const;
  // Stepped only (RealTime ignores it): move the clock on and wait until every task due
  // by then, also those that they post, has run. Main thread; never from a task.
  void advance(double seconds);
  bool isNetworkThread() const { return std::this_thread::get_id() == worker_.get_id(); }
  size_t pending() const;

 private:
  void run();
  double clockNow() const;  // with mutex_ held

  const Mode mode_;
  mutable std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::multimap<std::pair<double, uint64_t>, Task> tasks_;
  uint64_t sequence_ = 0;
  double stepped_ = 0;
  double taskTime_ = 0;
  bool running_ = false;  // a task is being run
  bool stepping_ = false;  // Stepped: inside advance(), the only time tasks run
  bool stopping_ = false;
  std::chrono::steady_clock::time_point start_;
  std::thread worker_;
};

}  // namespace rr
