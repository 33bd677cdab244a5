#pragma once
// The two teams' bases, in opposite corners: where a team's players come
// back to life and buy ammunition.
#include <cstdint>

#include "world/Geometry.h"
#include "world/Teams.h"

// Terrorists: x 0..80, y 0..80; CounterTerrorists: x 720..800, y 520..600,
// both ends included.
bool InsideBase(uint8_t team, int32_t x, int32_t y);
// (0, 0) and (730, 530): where a player of the team starts and respawns.
TPoint RespawnPlace(uint8_t team);
