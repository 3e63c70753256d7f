/*
 * Tests a process-wide queue of callbacks that many threads may fill and one thread empties.
 * Threads add work through the static Enqueue; the work runs inside RunPending, called directly
 * here or once per frame by a dispatcher component in an Engine. The tests pin down first-in
 * first-out order, a lock held for a whole drain, and what remains queued when an action throws.
 */
#include "ads/main_thread_dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/engine.h"

namespace rr {
namespace {

// The queue is static and outlives each test, so it is emptied on both sides: a leftover action
// would hold references to the dead locals of an earlier test.
struct DispatcherTest : ::testing::Test {
  void SetUp() override { MainThreadDispatcher::ClearQueue(); }
  void TearDown() override { MainThreadDispatcher::ClearQueue(); }
};

TEST_F(DispatcherTest, EightThreadsEnqueueWhileTheMainThreadDrains) {
  constexpr int kThreads = 8;
  constexpr int kEach = 10000;
  // Only the main thread runs actions, so these need no lock.
  std::vector<int> next(kThreads, 0);
  std::vector<int> outOfOrder(kThreads, 0);
  int ran = 0;
  std::atomic<int> finished{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        // t and i are copied because the action runs after the loop has moved on; the counters are
        // taken by reference and live until the test ends.
        MainThreadDispatcher::Enqueue([&, t, i] {
          // next[t] is the index expected from thread t. After a mismatch it moves on to i + 1, so
          // one gap counts once instead of spoiling every later check.
          if (next[t] != i) ++outOfOrder[t];
          next[t] = i + 1;
          ++ran;
        });
      }
      // Counted after the thread's last Enqueue, so finished == 8 means that all 80000 actions are
      // already queued or run.
      finished.fetch_add(1);
    });
  }
  const std::thread::id mainId = std::this_thread::get_id();
  bool offMain = false;
  // The order of the two checks matters: an empty queue proves nothing while a producer may still
  // add to it, so the count is read only once all have finished.
  while (finished.load() < kThreads || MainThreadDispatcher::PendingCount() > 0) {
    MainThreadDispatcher::Enqueue([&] { offMain |= std::this_thread::get_id() != mainId; });
    MainThreadDispatcher::RunPending();
  }
  for (auto& th : threads) th.join();
  MainThreadDispatcher::RunPending();
  EXPECT_EQ(ran, kThreads * kEach) << "every action runs exactly once";
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(next[t], kEach) << "thread " << t;
    EXPECT_EQ(outOfOrder[t], 0) << "thread " << t << " ran out of order";
  }
  EXPECT_FALSE(offMain);
}

// The pass starts with actions 1 and 2; 1 queues 3 behind 2, and 3 queues 4, so one RunPending
// returns 4. Enqueue is called here by the draining thread itself, so the drain's lock must let
// its own thread in again.
TEST_F(DispatcherTest, ActionsQueuedByActionsRunInTheSamePass) {
  std::vector<int> order;
  MainThreadDispatcher::Enqueue([&] {
    order.push_back(1);
    MainThreadDispatcher::Enqueue([&] {
      order.push_back(3);
      MainThreadDispatcher::Enqueue([&] { order.push_back(4); });
    });
  });
  MainThreadDispatcher::Enqueue([&] { order.push_back(2); });
  MainThreadDispatcher::Enqueue(nullptr);
  EXPECT_EQ(MainThreadDispatcher::PendingCount(), 2u) << "an empty action is not queued";
  EXPECT_EQ(MainThreadDispatcher::RunPending(), 4u);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(MainThreadDispatcher::PendingCount(), 0u);
}

TEST_F(DispatcherTest, AnEnqueueDuringADrainWaitsForTheDrain) {
  std::atomic<bool> inDrain{false}, enqueued{false};
  std::thread other;
  MainThreadDispatcher::Enqueue([&] {
    inDrain = true;
    // The thread is kept outside the action and joined after the drain. Joining it in here would
    // hang, as it waits for the lock this drain holds.
    other = std::thread([&] {
      MainThreadDispatcher::Enqueue([] {});
      enqueued = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(enqueued.load()) << "the lock is held for the whole drain";
  });
  MainThreadDispatcher::RunPending();
  other.join();
  EXPECT_TRUE(inDrain && enqueued);
  // The late action missed the finished pass and stays queued until TearDown clears it.
  EXPECT_EQ(MainThreadDispatcher::PendingCount(), 1u);
}

TEST_F(DispatcherTest, AFailingActionEndsThePassAndTheRestRunNextFrame) {
  Engine engine;
  LogCapture log;
  Object::create("Dispatcher")->addComponent<MainThreadDispatcher>();
  std::vector<int> order;
  MainThreadDispatcher::Enqueue([&] { order.push_back(1); });
  MainThreadDispatcher::Enqueue([] { throw std::runtime_error("callback broke"); });
  MainThreadDispatcher::Enqueue([&] { order.push_back(3); });
  engine.frame(0.02);
  EXPECT_EQ(order, (std::vector<int>{1}));
  // One left, not two: the throwing action was taken off the queue as well, so it cannot fail
  // again in the next frame.
  EXPECT_EQ(MainThreadDispatcher::PendingCount(), 1u);
  bool logged = false;
  for (const auto& line : log.lines())
    logged |= line.level == LogLevel::Error && line.text.find("callback broke") != std::string::npos;
  EXPECT_TRUE(logged) << "the engine reports the failure";
  // The lock was released: another thread can enqueue before the next frame.
  std::thread([] { MainThreadDispatcher::Enqueue([] {}); }).join();
  engine.frame(0.02);
  EXPECT_EQ(order, (std::vector<int>{1, 3}));
  EXPECT_EQ(MainThreadDispatcher::PendingCount(), 0u);
}

TEST_F(DispatcherTest, ASecondDispatcherRemovesItselfAndTheFirstKeepsDraining) {
  Engine engine;
  Object* first = Object::create("Dispatcher");
  auto* keeper = first->addComponent<MainThreadDispatcher>();
  Object* second = Object::create("Dispatcher2");
  // The second dispatcher marks its object for destruction while it is being added, before any
  // frame runs.
  second->addComponent<MainThreadDispatcher>();
  EXPECT_TRUE(second->destroyPending());
  EXPECT_FALSE(first->destroyPending());
  int runs = 0;
  MainThreadDispatcher::Enqueue([&] { ++runs; });
  engine.frame(0.02);
  EXPECT_EQ(runs, 1) << "one drain per frame, by the first dispatcher";
  EXPECT_TRUE(MainThreadDispatcher::instance.is(keeper));
  EXPECT_EQ(first->scene(), &engine.scenes().persistentScene()) << "it outlives scene changes";
}

}  // namespace
}  // namespace rr
