#pragma once
// The two teams, as numbers: what a state line's team field and a player's
// record carry. Text ("0", "1") only at the wire and in the lobby.
#include <cstdint>

#include "world/Geometry.h"

constexpr uint8_t TeamTerrorists = 0;
constexpr uint8_t TeamCounterTerrorists = 1;

// Any number other than 1 is the Terrorists, as the state line reads it.
constexpr uint8_t TeamOf(int team) { return team == TeamCounterTerrorists ? TeamCounterTerrorists : TeamTerrorists; }

// Facing the middle of the field from the team's base: right for the
// Terrorists (top left), left for the CounterTerrorists (bottom right). A
// record that has never faced anywhere (DirNone) has no picture of its own.
constexpr uint8_t DefaultFacing(uint8_t team) { return team == TeamCounterTerrorists ? DirLeft : DirRight; }
