#pragma once
// The game tick's rules: bullets, then the local player by the held keys.
#include <cstdint>
#include <string>

#include "client/world/World.h"

// What the state line of this tick carries.
struct TStateValues {
  std::string Callsign;  // FCallsign
  int32_t X = 0;
  int32_t Y = 0;
  uint8_t Dir = 0;
  uint8_t Step = 0;
  std::string Team;      // FTeam, the text
  uint8_t Firing = 0;
  uint8_t Health = 0;    // as read before the move, after this tick's hits
};

// One 100 ms tick on Players[FMySlot]: flips the bullet frame, runs PoletPuli,
// fires, falls, jumps, climbs and walks. Sending the line and drawing the frame
// are the caller's.
TStateValues GameTick(TWorld& world);
