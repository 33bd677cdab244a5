#pragma once
// The game's sound effects and the files that hold them, in game/sounds/.
// The generator writes exactly these; the game looks for exactly these.
#include <array>
#include <cstdint>

enum class TSoundId : uint8_t {
  Shot,      // anyone's shot
  Hit,       // a bullet hits another player
  Hurt,      // a bullet hits the local player
  Death,     // the local player dies
  Respawn,   // the local player is back at the base
  Purchase,  // ammunition bought
  Jump,      // the local player takes off
  DryFire,   // the trigger with an empty magazine
};

constexpr int SoundCount = 8;

constexpr std::array<const char*, SoundCount> SoundFileNames = {
    "shot.wav", "hit.wav", "hurt.wav", "death.wav", "respawn.wav", "purchase.wav", "jump.wav", "dryfire.wav",
};

constexpr const char* SoundFileName(TSoundId id) { return SoundFileNames[static_cast<int>(id)]; }
