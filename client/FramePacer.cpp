#include "client/FramePacer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "world/Ticks.h"

namespace {

constexpr double FallbackHz = 60;
// Below 20 Hz the ticks alone would do; above 500 no screen is made.
constexpr double LowestHz = 20, HighestHz = 500;
constexpr int64_t TickUs = int64_t{TickMs} * 1000;

}  // namespace

int64_t FramePeriodUs(double reportedHz) {
  const bool plausible = std::isfinite(reportedHz) && reportedHz >= LowestHz && reportedHz <= HighestHz;
  return std::llround(1e6 / (plausible ? reportedHz : FallbackHz));
}

double TickFraction(int64_t sinceTickUs) {
  return std::clamp(double(sinceTickUs) / double(TickUs), 0.0, 1.0);
}

int TFramePacer::Start(int64_t nowUs, int64_t periodUs) {
  FPeriodUs = periodUs;
  FNextUs = nowUs + periodUs;
  FLeftOutCount = 0;
  return WaitUntilNext(nowUs);
}

TFramePacer::TStep TFramePacer::Fire(int64_t nowUs, int64_t periodUs) {
  TStep step;
  step.Draw = true;
  // Within half a period: a new screen rate may have shifted the grid.
  int kept = 0;
  for (int i = 0; i < FLeftOutCount; ++i) {
    const int64_t target = FLeftOut[i];
    if (std::abs(target - FNextUs) < FPeriodUs / 2) step.Draw = false;
    else if (target > FNextUs) FLeftOut[kept++] = target;
  }
  FLeftOutCount = kept;
  FPeriodUs = periodUs;
  FNextUs += periodUs;
  if (FNextUs <= nowUs) FNextUs += ((nowUs - FNextUs) / periodUs + 1) * periodUs;
  step.WaitMs = WaitUntilNext(nowUs);
  return step;
}

void TFramePacer::ExpectOffBeat(int64_t atUs) { LeaveOutNearest(atUs); }

void TFramePacer::DrewOffBeat(int64_t nowUs) { LeaveOutNearest(nowUs); }

void TFramePacer::LeaveOutNearest(int64_t atUs) {
  if (FPeriodUs <= 0) return;
  // Whole periods from the next target, rounded half up: one target is
  // nearest, never two.
  const int64_t shifted = atUs - FNextUs + FPeriodUs / 2;
  const int64_t periods = shifted >= 0 ? shifted / FPeriodUs : -((-shifted + FPeriodUs - 1) / FPeriodUs);
  if (periods < 0) return;  // that one is on the screen already
  const int64_t target = FNextUs + periods * FPeriodUs;
  for (int i = 0; i < FLeftOutCount; ++i)
    if (FLeftOut[i] == target) return;
  if (FLeftOutCount == int(FLeftOut.size())) {
    std::copy(FLeftOut.begin() + 1, FLeftOut.end(), FLeftOut.begin());
    --FLeftOutCount;
  }
  FLeftOut[FLeftOutCount++] = target;
}

int TFramePacer::WaitUntilNext(int64_t nowUs) const {
  // To the nearest millisecond: the target is met within half of one.
  return int(std::max<int64_t>(0, (FNextUs - nowUs + 500) / 1000));
}
