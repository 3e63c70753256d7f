#include "ads/main_thread_dispatcher.h"

#include <deque>
#include <mutex>

#include "core/object.h"
#include "scene/reflection.h"

namespace rr {

namespace {

// The ExecutionQueue. Re-entrant so that an action run by the drain may enqueue more.
struct ExecutionQueue {
  std::recursive_mutex lock;
  std::deque<MainThreadDispatcher::Action> actions;
};

ExecutionQueue& queue() {
  static ExecutionQueue q;
  return q;
}

}  // namespace

void MainThreadDispatcher::Enqueue(Action action) {
  if (!action) return;
  std::lock_guard guard(queue().lock);
  queue().actions.push_back(std::move(action));
}

size_t MainThreadDispatcher::RunPending() {
  ExecutionQueue& q = queue();
  std::lock_guard guard(q.lock);
  size_t ran = 0;
  while (!q.actions.empty()) {
    Action action = std::move(q.actions.front());
    q.actions.pop_front();
    if (!action) continue;
    ++ran;
    action();  // a throw unlocks on the way out; the rest waits for the next pass
  }
  return ran;
}

size_t MainThreadDispatcher::PendingCount() {
  std::lock_guard guard(queue().lock);
  return queue().actions.size();
}

void MainThreadDispatcher::ClearQueue() {
  std::deque<Action> dropped;
  {
    std::lock_guard guard(queue().lock);
    dropped.swap(queue().actions);
  }
  // Freed outside the lock: captured state may enqueue or log while it goes.
}

void MainThreadDispatcher::onEnabled() {
  if (!instance.claimIfFree(this)) {
    Object::destroy(&object());
    return;
  }
  object().markPersistent();
}

void MainThreadDispatcher::onFrame() {
  if (!instance.is(this)) return;
  RunPending();
}

void MainThreadDispatcher::onDestroyed() { instance.release(this); }

RR_REFLECT(MainThreadDispatcher) { t.staticField("instance", &MainThreadDispatcher::instance); }

}  // namespace rr
