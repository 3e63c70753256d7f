#include "sdk/ad_network_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace rr {
namespace {

TEST(AdNetworkThread, SteppedTasksRunByDueTimeOnTheNetworkThreadIncludingWhatTheyPost) {
  AdNetworkThread t(AdNetworkThread::Mode::Stepped);
  std::vector<std::string> order;  // written by the network thread while the main one waits
  bool offMain = true;
  const auto main = std::this_thread::get_id();
  auto note = [&](const char* s) {
    offMain &= std::this_thread::get_id() != main;
    order.push_back(s);
  };
  t.post(1.0, [&] { note("b"); });
  t.post(0.5, [&] {
    note("a");
    t.post(0.25, [&] { note("a+0.25"); });  // due at 0.75, timed from its own moment
  });
  t.post(1.0, [&] { note("c"); });  // same time as b: posting order
  t.advance(0.6);
  EXPECT_EQ(order, (std::vector<std::string>{"a"}));
  t.advance(0.5);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "a+0.25", "b", "c"}));
  EXPECT_TRUE(offMain);
  EXPECT_EQ(t.pending(), 0u);
}

// Under the runner the network moves with the frame and only then: a task posted with no
// delay waits for the next advance instead of racing the main thread.
TEST(AdNetworkThread, SteppedTasksRunOnlyWhileTheMainThreadAdvances) {
  AdNetworkThread t(AdNetworkThread::Mode::Stepped);
  std::atomic<int> ran{0};
  t.post(0, [&] { ++ran; });
  t.advance(0.1);
  EXPECT_EQ(ran, 1);
  t.post(0, [&] { ++ran; });
  t.post(-1, [&] { ++ran; });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // ample time for a thread that would not wait
  EXPECT_EQ(ran, 1) << "ran beside the main thread";
  t.advance(0);
  EXPECT_EQ(ran, 3);
}

TEST(AdNetworkThread, RealTimeTasksRunOnTheirOwnAfterTheirDelay) {
  AdNetworkThread t(AdNetworkThread::Mode::RealTime);
  std::mutex m;
  std::vector<int> order;
  std::atomic<int> done{0};
  t.post(0.03, [&] {
    std::lock_guard lock(m);
    order.push_back(2);
    ++done;
  });
  t.post(0, [&] {
    std::lock_guard lock(m);
    order.push_back(1);
    ++done;
  });
  t.advance(100);  // no effect in real time
  for (int i = 0; i < 500 && done < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  std::lock_guard lock(m);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(AdNetworkThread, AFailingTaskIsLoggedAndTheThreadGoesOn) {
  AdNetworkThread t(AdNetworkThread::Mode::Stepped);
  bool after = false;
  t.post(0, [] { throw std::runtime_error("handler broke"); });
  t.post(0, [&] { after = true; });
  t.advance(0.1);
  EXPECT_TRUE(after);
}

}  // namespace
}  // namespace rr
