#pragma once
// Hands ad-network callbacks from the networks' threads to the main thread. One
// process-wide first-in first-out queue under one re-entrant lock: any thread appends,
// the dispatcher's frame step runs everything queued, also what the actions queue
// themselves. A thread that enqueues during a drain waits until the drain is done.
#include <cstddef>
#include <functional>

#include "core/component.h"
#include "core/handle.h"

namespace rr {

class MainThreadDispatcher : public Component {
 public:
  using Action = std::function<void()>;

  // Any thread. An empty action is ignored.
  static void Enqueue(Action action);

  // Main thread: one pass over the queue, as the frame step runs it. A failing action
  // ends the pass (the lock is released, the failure goes on to the caller) and the
  // actions behind it stay queued. Returns how many actions ran.
  static size_t RunPending();
  static size_t PendingCount();
  // Drops everything queued: a new run of the app in the same process.
  static void ClearQueue();

  static inline Registration<MainThreadDispatcher> instance;

 protected:
  void onEnabled() override;
  void onFrame() override;
  void onDestroyed() override;
};

}  // namespace rr
