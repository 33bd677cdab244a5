#pragma once
// The shot rules on the world: creating a bullet with its spread, and the
// bullets' pass of each tick.
#include <cstdint>

#include "world/World.h"

// Draws the spread (two draws, always), then takes the lowest free slot. A full
// table drops the shot silently. A shot with no direction (a player who has not
// pressed an arrow key yet) has no line of flight and makes no bullet.
void CreateBullet(TWorld& world, int32_t x, int32_t y, uint8_t team, uint8_t dir, uint8_t owner);

// Once per tick: hits, then flight. Each hit by the local player's bullets
// earns one unit of money, up to 100.
void PoletPuli(TWorld& world);
