#pragma once
// The table of bullets in flight: its slots, creating a bullet, and the pass
// that hits players and moves every bullet once per tick.
#include <array>
#include <cstdint>
#include <optional>

#include "client/world/Events.h"
#include "client/world/Geometry.h"
#include "client/world/Grid.h"
#include "client/world/PlayerState.h"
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

using TPlayerTable = std::array<TPlayerState, MaxSlot + 1>;
// One flag per slot 0..MaxSlot.
using TSlotMask = std::array<bool, MaxSlot + 1>;

// Where a shot from a player at (x, y) starts, with spread s (-9..4) across
// its line of flight: 12 pixels beyond the sprite's edge. None for a
// direction other than 1..4.
std::optional<TPoint> BulletStart(int32_t x, int32_t y, uint8_t dir, int32_t spread);

class TBulletTable {
public:
  // Slot i, 1..MaxBulletSlot.
  const TBullet& operator[](int i) const { return FSlots[i]; }
  TBullet& operator[](int i) { return FSlots[i]; }

  // Takes the lowest free slot; a full table drops the bullet (false).
  bool Create(TPoint start, uint8_t team, uint8_t dir, uint8_t owner);

  // Once per tick: every bullet in flight is tested against the live players
  // 1..MaxSlot that `targets` allows (a hit costs the target 5 health and
  // frees the bullet), then every bullet moves 20 pixels or is freed.
  // Returns how many hits bullets of slot `scorer` made; each hit is noted
  // in `events` when given.
  int Pass(TPlayerTable& players, const TSlotMask& targets, const TGrid& passable, uint8_t scorer,
           TEventList* events = nullptr);

private:
  int HitPass(TPlayerTable& players, const TSlotMask& targets, uint8_t scorer, TEventList* events);
  void FlightPass(const TGrid& passable);

  std::array<TBullet, MaxBulletSlot + 1> FSlots{};
};
