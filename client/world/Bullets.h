#pragma once
// Shots: creating them with their spread, hitting players and flying.
#include <cstdint>
#include <optional>

#include "client/world/World.h"

struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
  bool operator==(const TPoint&) const = default;
};

// Where a shot from a player at (x, y) starts, with spread s (-9..4) across
// its line of flight: 12 pixels beyond the sprite's edge. None for a
// direction other than 1..4.
std::optional<TPoint> BulletStart(int32_t x, int32_t y, uint8_t dir, int32_t spread);

// Draws the spread (two draws, always), then takes the lowest free slot. A full
// table drops the shot silently. A shot with no direction (a player who has not
// pressed an arrow key yet) has no line of flight and makes no bullet.
void CreateBullet(TWorld& world, int32_t x, int32_t y, uint8_t team, uint8_t dir, uint8_t owner);

// Once per tick: every bullet in flight is tested against players 1..10, then
// every bullet moves 20 pixels or is freed.
void PoletPuli(TWorld& world);
