/*
 * Workers on several threads take job indices from one shared atomic counter, so a slow job holds
 * up only the thread running it. The calling thread works too, then joins the rest. A throwing job
 * does not stop the remaining indices; the first exception caught is kept under a mutex.
 */
#include "core/parallel.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace rr {

unsigned usableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
  return std::max(1u, std::thread::hardware_concurrency());
}

void forEachParallel(size_t count, unsigned threads, const std::function<void(size_t)>& job) {
  if (count == 0) return;
  if (threads == 0) threads = usableCores();
  threads = static_cast<unsigned>(std::min<size_t>(std::max(1u, threads), count));
  std::atomic<size_t> next{0};
  std::exception_ptr failure;
  std::mutex failureMutex;
  auto work = [&] {
    for (size_t i; (i = next.fetch_add(1)) < count;) {
      try {
        job(i);
      } catch (...) {
        std::lock_guard lock(failureMutex);
        if (!failure) failure = std::current_exception();
      }
    }
  };
  std::vector<std::thread> pool;
  try {
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
  } catch (const std::system_error&) {
    // No more threads to be had: the ones there are (this one at least) do it all.
  }
  work();
  // The threads use this function's locals by reference, so they must be joined before it returns
  // or rethrows.
  for (std::thread& t : pool) t.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace rr
