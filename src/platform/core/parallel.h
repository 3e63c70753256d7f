#pragma once
// Independent pieces of work spread over the cores the process may use: each job writes
// only its own result, so what comes out is the same however the jobs fall on threads.
#include <cstddef>
#include <functional>

namespace rr {

// The cores this process may run on, which may be fewer than the machine has.
unsigned usableCores();

// Runs job(0) .. job(count - 1) on up to `threads` threads, this one among them (0: one
// per usable core), and returns when all are done. The first failure of a job is thrown
// here once the others have finished. Where no more threads can be had, fewer do it all.
void forEachParallel(size_t count, unsigned threads, const std::function<void(size_t)>& job);

}  // namespace rr
