#include "desktop/frame_pacer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace rr {
namespace {

using namespace std::chrono_literals;
using Clock = FramePacer::Clock;

TEST(FramePacer, FramesStartOnePeriodApartAndALateOneRestartsTheSchedule) {
  FramePacer pacer(50);  // 20 ms
  const Clock::time_point t0{};
  EXPECT_EQ(pacer.period(), 20ms);
  // Each frame shown 5 ms after it started waits out the rest of its 20 ms.
  EXPECT_EQ(pacer.wait(t0 + 5ms), 0ms) << "the first frame sets the schedule";
  EXPECT_EQ(pacer.wait(t0 + 5ms + 5ms), 15ms);
  EXPECT_EQ(pacer.wait(t0 + 25ms + 5ms), 15ms);
  // A frame 30 ms late waits nothing, and the ones after it are not rushed to catch up.
  EXPECT_EQ(pacer.wait(t0 + 75ms), 0ms);
  EXPECT_EQ(pacer.wait(t0 + 80ms), 15ms);
  EXPECT_EQ(pacer.wait(t0 + 100ms), 15ms);
}

TEST(FramePacer, ARateThatIsNoRateIsSixtyFramesASecond) {
  for (double hz : {0.0, -30.0, std::nan("")}) EXPECT_EQ(FramePacer(hz).period(), FramePacer(60).period()) << hz;
  EXPECT_EQ(FramePacer(144).period(), std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 144)));
}

}  // namespace
}  // namespace rr
