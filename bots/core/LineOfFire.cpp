#include "bots/core/LineOfFire.h"

#include <algorithm>
#include <optional>

#include "world/Geometry.h"
#include "world/HitBoxes.h"

namespace {

constexpr int MaxFlightTicks = 45;  // across the whole screen and then some
constexpr float SpreadPairCount = SpreadDrawA * SpreadDrawB;

// How many of the equally likely pairs (a, b) give the spread a - b = s.
constexpr int SpreadPairs(int s) {
  int pairs = 0;
  for (int a = 0; a < SpreadDrawA; ++a)
    if (a - s >= 0 && a - s < SpreadDrawB) ++pairs;
  return pairs;
}

// The slot that takes a bullet starting at `start`, or 0: the bullet pass's
// hit test, then its flight, tick after tick.
int FlightVictim(const TGrid& passable, const THitBoxes& boxes, TPoint start, uint8_t dir) {
  std::optional<TPoint> at = start;
  for (int tick = 0; tick < MaxFlightTicks && at; ++tick) {
    if (const int slot = boxes.Find(at->X, at->Y)) return slot;
    at = FlightStepFrom(*at, dir, passable);
  }
  return 0;
}

}  // namespace

TShotOdds ShotOdds(const TGrid& passable, const TPlayerTable& players, const TSlotMask& targets, int32_t x,
                   int32_t y, uint8_t dir) {
  TShotOdds odds;
  const auto first = BulletStart(x, y, dir, MinSpread);
  const auto last = BulletStart(x, y, dir, MaxSpread);
  if (!first || !last) return odds;
  // The strip every spread value flies along: most shots are turned away
  // here without a flight.
  THitBox strip{std::min(first->X, last->X), std::min(first->Y, last->Y), std::max(first->X, last->X),
                std::max(first->Y, last->Y)};
  const TDirection d = *DirectionOf(dir);
  const int64_t reach = int64_t{FlightStep} * MaxFlightTicks;
  (d.Dx < 0 ? strip.Left : strip.Right) += reach * d.Dx;
  (d.Dy < 0 ? strip.Top : strip.Bottom) += reach * d.Dy;
  const THitBoxes boxes(players, targets);
  if (!boxes.AnyMeets(strip)) return odds;
  for (int s = MinSpread; s <= MaxSpread; ++s) {
    const int victim = FlightVictim(passable, boxes, *BulletStart(x, y, dir, s), dir);
    if (victim) odds.Chance[victim] += SpreadPairs(s) / SpreadPairCount;
  }
  return odds;
}
