#pragma once
// Hands results of outside services back to the main thread. Services finish their work
// on their own threads and post the continuation here; the engine runs what was posted
// at the start of each frame, so game code never runs concurrently with them.
//
// A waiting queue (headless runs, tests) also makes the timing reproducible: work that a
// service has begun is waited for at the next drain, so its result lands in the frame
// after it started whatever the threads did meanwhile.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

#include "core/engine.h"

namespace rr {

class ContinuationQueue : public EngineSystem {
 public:
  // Names work in flight whose result will be posted. Ending it without a post (the
  // worker gave up) still counts as finished.
  class Work {
   public:
    Work() = default;
    Work(Work&& o) noexcept : queue_(o.queue_), late_(o.late_) { o.queue_ = nullptr; }
    Work& operator=(Work&& o) noexcept;
    ~Work() { end(); }
    Work(const Work&) = delete;
    Work& operator=(const Work&) = delete;
    void end();

   private:
    friend class ContinuationQueue;
    explicit Work(ContinuationQueue* q) : queue_(q) {}
    ContinuationQueue* queue_ = nullptr;
    bool late_ = false;  // begun by an action of a waiting drain: its result waits a drain
  };

  ContinuationQueue() = default;
  ~ContinuationQueue() override;
  ContinuationQueue(const ContinuationQueue&) = delete;
  ContinuationQueue& operator=(const ContinuationQueue&) = delete;

  // Any thread.
  Work begin();
  void post(std::function<void()> action);
  // Posts and ends the work in one step, so a waiting drain sees both together.
  void post(Work& work, std::function<void()> action);

  // Main thread: runs every posted action, also those the actions post. A failing
  // action is logged and the rest still run. Returns how many ran.
  size_t drain();
  size_t pending() const;
  size_t workInFlight() const;

  // When on, each drain first waits for all work begun before it, and work begun while a
  // drain runs lands in the next drain, however fast its thread is.
  void setWaitForWork(bool on) { waitForWork_ = on; }
  bool waitsForWork() const { return waitForWork_; }

  void frameStart(double) override { drain(); }

 private:
  void endWork();

  mutable std::mutex mutex_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> actions_;
  std::deque<std::function<void()>> nextDrain_;  // results of late work
  bool draining_ = false;
  size_t inFlight_ = 0;
  bool waitForWork_ = false;
};

}  // namespace rr
