#pragma once
// One player's record in the player table.
#include <cstdint>

// A full magazine and full health, at the start and after every respawn.
constexpr uint16_t FullAmmo = 100;
constexpr uint8_t FullHealth = 100;

struct TPlayerState {
  int32_t X = 0;       // left edge of the 60x60 sprite, pixels
  int32_t Y = 0;       // top edge of the sprite, pixels; feet on row Y+60
  uint8_t Dir = 0;     // facing, DirNone..DirLeft
  uint8_t Step = 0;    // walking frame 0/1
  uint8_t Team = 0;    // 0 Terrorists, 1 CounterTerrorists
  uint8_t Firing = 0;  // 1 while shooting
  uint8_t Health = 0;  // 0..FullHealth; 0 = dead: neither drawn nor hit
};
