// The frame timer's targets on a simulated clock: the screen's rate kept
// exactly through whole-millisecond waits and late wake-ups, no burst after
// a stall, and no timer frame right beside a tick's or a key repeat's frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "client/FramePacer.h"

namespace {

constexpr int64_t StartUs = 1000000;

TEST(FramePacer, TheReportedRateOrSixtyHertz) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const struct {
    double Hz;
    int64_t PeriodUs;
  } cases[] = {{60, 16667},  {59.94, 16683}, {144, 6944},  {240, 4167},  {30, 33333},
               {0, 16667},   {-60, 16667},   {nan, 16667}, {inf, 16667}, {5, 16667},  {100000, 16667}};
  for (const auto& c : cases) EXPECT_EQ(FramePeriodUs(c.Hz), c.PeriodUs) << c.Hz;
}

TEST(FramePacer, TheTickFractionHoldsBetweenNoneAndAll) {
  const struct {
    int64_t SinceTickUs;
    double T;
  } cases[] = {{-3000, 0}, {0, 0}, {25000, 0.25}, {99999, 0.99999}, {100000, 1}, {180000, 1}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(TickFraction(c.SinceTickUs), c.T) << c.SinceTickUs;
}


// The window's timer: it fires `wait` ms after it was started, plus the
// scheduling delay `late(n)` of its n-th wake-up. Draw times of ten seconds.
template <class TLate>
std::vector<int64_t> DrawTimes(TFramePacer& pacer, int64_t periodUs, TLate late) {
  std::vector<int64_t> drawn;
  int64_t now = StartUs;
  int wait = pacer.Start(now, periodUs);
  for (int n = 0; now < StartUs + 10000000; ++n) {
    now += int64_t{wait} * 1000 + late(n);
    const TFramePacer::TStep step = pacer.Fire(now, periodUs);
    if (step.Draw) drawn.push_back(now);
    wait = step.WaitMs;
  }
  return drawn;
}

TEST(FramePacer, KeepsTheRateExactThroughWholeMillisecondsAndLateWakeUps) {
  for (const double hz : {60.0, 59.94, 75.0, 144.0}) {
    SCOPED_TRACE(hz);
    const int64_t period = FramePeriodUs(hz);
    TFramePacer pacer;
    // Wake-ups 0.05 to 0.95 ms late, as a loaded machine's are.
    const std::vector<int64_t> drawn = DrawTimes(pacer, period, [](int n) { return 50 + (n * 7919) % 900; });
    const double seconds = (drawn.back() - drawn.front()) / 1e6;
    EXPECT_NEAR((drawn.size() - 1) / seconds, 1e6 / period, 0.05);
    // Each frame on its own target, give or take the rounding to whole
    // milliseconds and the wake-up's delay: even, and not drifting.
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      const int64_t off = drawn[i] - (StartUs + int64_t(i + 1) * period);
      ASSERT_GE(off, -500) << "frame " << i;
      ASSERT_LE(off, 1450) << "frame " << i;
    }
  }
}

TEST(FramePacer, AStallDropsTheFramesItMissedAndKeepsThePhase) {
  const int64_t period = FramePeriodUs(60);
  TFramePacer pacer;
  int64_t now = 0;
  int wait = pacer.Start(now, period);
  now += wait * 1000;
  EXPECT_TRUE(pacer.Fire(now, period).Draw);
  // The loop was busy for 120 ms (7.2 periods): one frame then, and the
  // next at the first target of the old grid after it, not seven at once.
  now += 120000;
  const TFramePacer::TStep late = pacer.Fire(now, period);
  EXPECT_TRUE(late.Draw);
  const int64_t next = now + late.WaitMs * 1000;
  EXPECT_GT(next, now);
  EXPECT_LE(next - now, period + 500);
  const int64_t offGrid = next % period;
  EXPECT_LE(std::min(offGrid, period - offGrid), 500);
}

// Targets at about 16.7, 33.3 and 50 ms; the first is drawn, then a frame
// is drawn off the timer. The one timer frame nearest to it is left out.
TEST(FramePacer, AnOffBeatFrameStandsInForTheNearestTimerFrame) {
  const int64_t period = FramePeriodUs(60);
  const struct {
    bool Expected;   // foreseen (the next tick's) or drawn unforeseen (a key repeat's)
    int64_t AtUs;
    int64_t WakeUs;  // when the timer wakes for the target at 33.3 ms
    bool Drawn33, Drawn50;
  } cases[] = {
      {true, 25100, 33400, false, true},  {true, 33000, 33400, false, true}, {true, 41600, 33400, false, true},
      {true, 41800, 33400, true, false},  {true, 24900, 33400, true, true},  {false, 28000, 33400, false, true},
      {false, 25100, 33400, false, true}, {false, 24900, 33400, true, true},
      // The timer woke late, after the repeat's frame: the frame due before it is not drawn behind it.
      {false, 38000, 38500, false, true}, {false, 42000, 42500, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.Expected ? "expected at " : "drawn at ") << c.AtUs);
    TFramePacer pacer;
    pacer.Start(0, period);
    ASSERT_TRUE(pacer.Fire(16700, period).Draw);
    if (c.Expected)
      pacer.ExpectOffBeat(c.AtUs);
    else
      pacer.DrewOffBeat(c.AtUs);
    EXPECT_EQ(pacer.Fire(c.WakeUs, period).Draw, c.Drawn33);
    EXPECT_EQ(pacer.Fire(50100, period).Draw, c.Drawn50);
    EXPECT_TRUE(pacer.Fire(66700, period).Draw);
  }
}

TEST(FramePacer, WithTicksTheScreensRateStays) {
  // A tick's frame about every 100 ms, up to 3 ms later than expected, as
  // Timer2's comes; each stands in for one timer frame.
  const int64_t period = FramePeriodUs(60);
  TFramePacer pacer;
  std::vector<int64_t> drawn;
  int64_t now = StartUs, tick = StartUs + 37000;
  int wait = pacer.Start(now, period);
  pacer.ExpectOffBeat(tick);
  for (int ticks = 0; now < StartUs + 10000000;) {
    const int64_t wake = now + wait * 1000 + 300;
    while (tick <= wake) {
      drawn.push_back(tick);
      pacer.ExpectOffBeat(tick + 100000);
      tick += 100000 + (++ticks % 3) * 1500;
    }
    now = wake;
    const TFramePacer::TStep step = pacer.Fire(now, period);
    if (step.Draw) drawn.push_back(now);
    wait = step.WaitMs;
  }
  std::sort(drawn.begin(), drawn.end());
  EXPECT_NEAR(drawn.size() / 10.0, 60, 0.5);
  // Never two frames within a quarter of a period, nor a gap of two.
  for (std::size_t i = 1; i < drawn.size(); ++i) {
    EXPECT_GE(drawn[i] - drawn[i - 1], period / 4) << "frame " << i;
    EXPECT_LE(drawn[i] - drawn[i - 1], period * 3 / 2 + 4000) << "frame " << i;
  }
}

}  // namespace
