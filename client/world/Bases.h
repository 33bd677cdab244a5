#pragma once
// The two teams' bases, in opposite corners: where a team's players come
// back to life and buy ammunition.
#include <cstdint>
#include <string>

#include "client/world/Geometry.h"

// A team text: "1" is CounterTerrorists, any other text Terrorists.
bool IsCounterTerrorist(const std::string& team);

// Terrorists: x 0..80, y 0..80; CounterTerrorists: x 720..800, y 520..600,
// both ends included.
bool InsideBase(const std::string& team, int32_t x, int32_t y);
// (0, 0) and (730, 530): where a player of the team starts and respawns.
TPoint RespawnPlace(const std::string& team);
