#pragma once
// The table of bullets in flight: its slots, creating a bullet, and the pass
// that hits players and moves every bullet once per tick.
#include <array>
#include <cstdint>
#include <optional>

#include "world/Events.h"
#include "world/Geometry.h"
#include "world/Grid.h"
#include "world/HitBoxes.h"
#include "world/PlayerState.h"
#include "protocol/Limits.h"

// Bullet slots 1..10000; index 0 is never used.
constexpr int MaxBulletSlot = 10000;

struct TBullet {
  int32_t X = 0;       // the bullet's one pixel
  int32_t Y = 0;
  uint16_t Team = 0;   // shooter's team; picks the picture only
  uint16_t Dir = 0;    // flight direction, fixed at creation
  uint8_t Free = 1;    // 1 free, 0 in flight
  uint8_t Owner = 0;   // shooter's slot; decides who earns money
};

// A bullet's flight and what it does to the player it hits.
constexpr int FlightStep = 20;     // pixels per tick
constexpr int HitDamage = 5;       // health per hit

// A shot's spread across its line of flight is a - b, with a drawn from
// 0..SpreadDrawA-1 and b from 0..SpreadDrawB-1: MinSpread..MaxSpread, each
// of the pairs equally likely.
constexpr int SpreadDrawA = 5;
constexpr int SpreadDrawB = 10;
constexpr int32_t MinSpread = 1 - SpreadDrawB;  // -9
constexpr int32_t MaxSpread = SpreadDrawA - 1;  // 4

// Whether a bullet at (x, y) is on the screen, its edge rows and columns
// left out; anywhere else it is freed.
inline bool InLiveArea(int64_t x, int64_t y) { return x > 0 && x < ScreenWidth && y > 0 && y < ScreenHeight; }

// One bullet's flight through one tick: from `at`, FlightStep pixels in
// direction dir, when both `at` (inside the live area) and the point ahead
// are passable. Only the point ahead decides; the ones in between are never
// looked at. None: the bullet is freed.
// Inline: the bullet pass runs it for every bullet in flight, every tick.
inline std::optional<TPoint> FlightStepFrom(TPoint at, uint16_t dir, const TGrid& passable) {
  if (!InLiveArea(at.X, at.Y) || passable.At(at.Y, at.X) != 1) return std::nullopt;
  const std::optional<TDirection> d = DirectionOf(dir);
  if (!d) return std::nullopt;
  const TPoint next{at.X + FlightStep * d->Dx, at.Y + FlightStep * d->Dy};
  if (passable.At(next.Y, next.X) != 1) return std::nullopt;
  return next;
}

// Where a shot from a player at (x, y) starts, with spread s
// (MinSpread..MaxSpread) across its line of flight: 12 pixels beyond the
// sprite's edge. None for a direction other than 1..4.
std::optional<TPoint> BulletStart(int32_t x, int32_t y, uint8_t dir, int32_t spread);

class TBulletTable {
public:
  // Slot i, 1..MaxBulletSlot.
  const TBullet& operator[](int i) const { return FSlots[i]; }
  TBullet& operator[](int i) { return FSlots[i]; }

  // Takes the lowest free slot; a full table drops the bullet (false).
  bool Create(TPoint start, uint8_t team, uint8_t dir, uint8_t owner);

  // Once per tick: every bullet in flight is tested against the live players
  // 1..MaxSlot that `targets` allows (a hit costs the target HitDamage
  // health and frees the bullet), then every bullet moves FlightStep pixels
  // or is freed.
  // Returns how many hits bullets of slot `scorer` made; each hit is noted
  // in `events` when given.
  int Pass(TPlayerTable& players, const TSlotMask& targets, const TGrid& passable, uint8_t scorer,
           TEventList* events = nullptr);

private:
  int HitPass(TPlayerTable& players, const TSlotMask& targets, uint8_t scorer, TEventList* events);
  void FlightPass(const TGrid& passable);

  std::array<TBullet, MaxBulletSlot + 1> FSlots{};
};
