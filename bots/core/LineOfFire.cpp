#include "bots/core/LineOfFire.h"

#include <algorithm>
#include <optional>

#include "world/Geometry.h"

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

// Whether any target's box meets the strip every spread value flies along:
// most shots are turned away here without a flight.
bool AnyoneInStrip(const TPlayerTable& players, const TSlotMask& targets, int64_t left, int64_t top,
                   int64_t right, int64_t bottom) {
  for (int j = 1; j <= MaxSlot; ++j) {
    if (!targets[j]) continue;
    const TPlayerState& p = players[j];
    if (p.X <= right && int64_t{p.X} + HitBoxWidth >= left && p.Y <= bottom && int64_t{p.Y} + HitBoxHeight >= top)
      return true;
  }
  return false;
}

// The slot that takes a bullet starting at `start`, or 0: the bullet pass's
// hit test, then its flight, tick after tick.
int FlightVictim(const TGrid& passable, const TPlayerTable& players, const TSlotMask& targets, TPoint start,
                 uint8_t dir) {
  std::optional<TPoint> at = start;
  for (int tick = 0; tick < MaxFlightTicks && at; ++tick) {
    for (int j = 1; j <= MaxSlot; ++j)
      if (targets[j] && InHitBox(players[j], at->X, at->Y)) return j;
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
  int64_t left = std::min(first->X, last->X), top = std::min(first->Y, last->Y);
  int64_t right = std::max(first->X, last->X), bottom = std::max(first->Y, last->Y);
  const int64_t reach = int64_t{FlightStep} * MaxFlightTicks;
  switch (dir) {
    case DirDown: bottom += reach; break;
    case DirUp: top -= reach; break;
    case DirRight: right += reach; break;
    default: left -= reach; break;
  }
  if (!AnyoneInStrip(players, targets, left, top, right, bottom)) return odds;
  for (int s = MinSpread; s <= MaxSpread; ++s) {
    const int victim = FlightVictim(passable, players, targets, *BulletStart(x, y, dir, s), dir);
    if (victim) odds.Chance[victim] += SpreadPairs(s) / SpreadPairCount;
  }
  return odds;
}
