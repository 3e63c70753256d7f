/*
 * Moves actions from worker threads to the thread that drains, under one mutex. begin() counts
 * work in flight, and posting with that Work queues the result and lowers the count together. A
 * waiting drain blocks until the count is zero, puts late results in front, then runs actions
 * until none is left.
 */
#include "sdk/continuation_queue.h"

#include <exception>
#include <iterator>

#include "core/log.h"

namespace rr {

ContinuationQueue::Work& ContinuationQueue::Work::operator=(Work&& o) noexcept {
  if (this != &o) {
    // The work held so far is ended first; otherwise its count would never drop and a waiting
    // drain would hang.
    end();
    queue_ = o.queue_;
    late_ = o.late_;
    o.queue_ = nullptr;
  }
  return *this;
}

void ContinuationQueue::Work::end() {
  if (queue_) queue_->endWork();
  queue_ = nullptr;
}

ContinuationQueue::~ContinuationQueue() {
  // Services are torn down before their queue; anything still posted is dropped.
  std::lock_guard lock(mutex_);
  actions_.clear();
  nextDrain_.clear();
}

ContinuationQueue::Work ContinuationQueue::begin() {
  std::lock_guard lock(mutex_);
  ++inFlight_;
  Work work(this);
  // Without this mark, a fast worker's result could run in the current drain and a slow one's in
  // the next.
  work.late_ = draining_ && waitForWork_;
  return work;
}

void ContinuationQueue::endWork() {
  std::lock_guard lock(mutex_);
  if (inFlight_ > 0) --inFlight_;
  idle_.notify_all();
}

void ContinuationQueue::post(std::function<void()> action) {
  if (!action) return;
  std::lock_guard lock(mutex_);
  actions_.push_back(std::move(action));
}

void ContinuationQueue::post(Work& work, std::function<void()> action) {
  std::lock_guard lock(mutex_);
  if (action) (work.late_ ? nextDrain_ : actions_).push_back(std::move(action));
  if (work.queue_ == this) {
    // Ended by hand because the mutex is already held; end() would lock it again and deadlock.
    // Clearing queue_ also stops the destructor from lowering the count twice.
    work.queue_ = nullptr;
    if (inFlight_ > 0) --inFlight_;
    idle_.notify_all();
  }
}

size_t ContinuationQueue::drain() {
  if (waitForWork_) {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return inFlight_ == 0; });
  }
  {
    std::lock_guard lock(mutex_);
    // Late results go ahead of newer posts: with A, B held over and C waiting, the order becomes
    // A, B, C.
    actions_.insert(actions_.begin(), std::make_move_iterator(nextDrain_.begin()),
                    std::make_move_iterator(nextDrain_.end()));
    nextDrain_.clear();
    draining_ = true;
  }
  size_t ran = 0;
  for (;;) {
    std::function<void()> action;
    {
      std::lock_guard lock(mutex_);
      if (actions_.empty()) break;
      action = std::move(actions_.front());
      actions_.pop_front();
    }
    // Run without the lock: actions post, and workers must not wait on game code.
    try {
      action();
    } catch (const std::exception& e) {
      Log::error(std::string("service continuation failed: ") + e.what());
    } catch (...) {
      Log::error("service continuation failed");
    }
    ++ran;
  }
  std::lock_guard lock(mutex_);
  draining_ = false;
  return ran;
}

size_t ContinuationQueue::pending() const {
  std::lock_guard lock(mutex_);
  // Results held over in nextDrain_ are not counted here.
  return actions_.size();
}

size_t ContinuationQueue::workInFlight() const {
  std::lock_guard lock(mutex_);
  return inFlight_;
}

}  // namespace rr
