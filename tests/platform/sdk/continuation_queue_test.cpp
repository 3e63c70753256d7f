#include "platform/sdk/continuation_queue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/core/log.h"

namespace rr {
namespace {

TEST(ContinuationQueue, RunsPostsInOrderIncludingThoseActionsPostAndSurvivesAFailure) {
  ContinuationQueue queue;
  std::vector<int> ran;
  LogCapture capture;
  Log::setConsole(false);
  queue.post([&] {
    ran.push_back(1);
    queue.post([&] { ran.push_back(3); });
  });
  queue.post([] { throw std::runtime_error("boom"); });
  queue.post([&] { ran.push_back(2); });
  EXPECT_EQ(queue.drain(), 4u);
  Log::setConsole(true);
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(capture.contains(LogLevel::Error, "service continuation failed: boom"));
}

TEST(ContinuationQueue, AWaitingQueueTakesWorkBegunBeforeTheDrainWhateverTheThreadsDo) {
  ContinuationQueue queue;
  queue.setWaitForWork(true);
  bool done = false;
  ContinuationQueue::Work work = queue.begin();
  std::thread worker([&queue, w = std::move(work), &done]() mutable {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    queue.post(w, [&done] { done = true; });
  });
  queue.drain();
  EXPECT_TRUE(done);
  EXPECT_EQ(queue.workInFlight(), 0u);
  worker.join();

  // Work abandoned without a post does not hold the queue up.
  { ContinuationQueue::Work given_up = queue.begin(); }
  EXPECT_EQ(queue.workInFlight(), 0u);
  EXPECT_EQ(queue.drain(), 0u);
}

// A service answering an action of the drain at once (a fetch started when the analytics
// service became ready) lands in the next drain, not sometimes in this one.
TEST(ContinuationQueue, WorkBegunDuringAWaitingDrainLandsInTheNextOneHoweverFastItIs) {
  ContinuationQueue queue;
  queue.setWaitForWork(true);
  std::vector<std::string> ran;
  std::thread worker;
  queue.post([&] {
    ran.push_back("ready");
    auto work = std::make_shared<ContinuationQueue::Work>(queue.begin());
    worker = std::thread([&queue, &ran, work] { queue.post(*work, [&ran] { ran.push_back("fetched"); }); });
    worker.join();  // finished before the drain looks again
  });
  EXPECT_EQ(queue.drain(), 1u);
  EXPECT_EQ(ran, (std::vector<std::string>{"ready"}));
  EXPECT_EQ(queue.drain(), 1u);
  EXPECT_EQ(ran, (std::vector<std::string>{"ready", "fetched"}));
}

}  // namespace
}  // namespace rr
