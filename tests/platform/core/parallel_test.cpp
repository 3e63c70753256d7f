/*
 * Checks that the parallel loop runs each job index exactly once, and that a job's exception
 * reaches the caller after the remaining jobs have finished.
 */
#include "core/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace rr {
namespace {

TEST(ForEachParallel, RunsEveryJobOnceWhateverTheThreadCount) {
  EXPECT_GE(usableCores(), 1u);
  struct Case {
    size_t jobs;
    unsigned threads;
  } cases[] = {{0, 4}, {1, 0}, {7, 1}, {7, 3}, {3, 64}, {200, 0}};
  // The cases include no jobs at all, a thread count of 0, and more threads than jobs (3 against
  // 64).
  for (const Case& c : cases) {
    std::vector<std::atomic<int>> runs(c.jobs);
    forEachParallel(c.jobs, c.threads, [&](size_t i) { runs[i].fetch_add(1); });
    for (size_t i = 0; i < c.jobs; ++i) EXPECT_EQ(runs[i].load(), 1) << c.jobs << " jobs, " << c.threads << " threads, job " << i;
  }
}

TEST(ForEachParallel, AFailedJobIsThrownOnceTheOthersAreDone) {
  std::atomic<int> done{0};
  EXPECT_THROW(forEachParallel(50, 4,
                               [&](size_t i) {
                                 if (i == 10) throw std::runtime_error("job 10");
                                 done.fetch_add(1);
                               }),
               std::runtime_error);
  // Job 10 throws before its increment, so 50 jobs leave a count of 49.
  EXPECT_EQ(done.load(), 49) << "the other jobs still ran, and had finished when it was thrown";
}

}  // namespace
}  // namespace rr
