#pragma once
// Paces the frame loop when the display does not: with vertical sync asked for but not
// available (some drivers, virtual displays), a swap returns at once and the loop would
// spin as fast as the machine allows, a core at full load for frames nobody sees.
#include <chrono>

namespace rr {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  // `hz` frames a second; anything not above 0 (or not a number) is taken as 60.
  explicit FramePacer(double hz);

  // How long to wait at `now`, when a frame has been shown, before the next one starts.
  // A frame that ran late starts the schedule again from `now` rather than rushing the
  // next frames to catch up.
  Clock::duration wait(Clock::time_point now);

  Clock::duration period() const { return period_; }

 private:
  Clock::duration period_;
  Clock::time_point next_{};
  bool started_ = false;
};

}  // namespace rr
