#pragma once
// Who a shot fired now would hit, by the bullet rules themselves: each value
// of the spread with its own odds, the start 12 pixels beyond the sprite,
// 20 pixels a tick with only the pixel ahead tested, and the first player
// whose hit box holds the bullet taking it. Walls stop a shot; so does a
// team-mate in the way. Players stand where they were last heard.
#include <array>
#include <cstdint>

#include "world/BulletTable.h"
#include "world/Grid.h"

struct TShotOdds {
  // Per slot 1..MaxSlot, the chance 0..1 of taking the bullet; together at
  // most 1 (the rest hits nothing).
  std::array<float, MaxSlot + 1> Chance{};
};

// A shot from a player at (x, y) facing dir. `targets`: the slots a bullet
// can hit now (alive and present), the shooter's own left out.
TShotOdds ShotOdds(const TGrid& passable, const TPlayerTable& players, const TSlotMask& targets, int32_t x,
                   int32_t y, uint8_t dir);
