/*
 * Turns a frame rate into a fixed period and tells the loop how long to wait.
 */
#include "desktop/frame_pacer.h"

#include <cmath>

namespace rr {

FramePacer::FramePacer(double hz) {
  if (!(hz > 0) || !std::isfinite(hz)) hz = 60;
  period_ = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / hz));
}

FramePacer::Clock::duration FramePacer::wait(Clock::time_point now) {
  if (!started_ || now >= next_) {
    started_ = true;
    next_ = now + period_;
    return Clock::duration::zero();
  }
  const Clock::duration left = next_ - now;
  // Counts from the schedule, not from `now`, so small delays do not add up.
  next_ += period_;
  return left;
}

}  // namespace rr
