#pragma once
// The game window's sound: the effects and their mix, the device fed from
// them, the switch over both (--mute, the M key, the remembered choice),
// and the world's events heard as they are noted.
#include <filesystem>
#include <vector>

#include "client/sound/GameSound.h"
#include "client/sound/SoundOutput.h"
#include "client/sound/SoundSwitch.h"
#include "world/World.h"

class TClientSound {
public:
  explicit TClientSound(bool muteOption);

  // Start-up and the M key: TSoundSwitch's.
  void Start(const std::filesystem::path& baseDir, const std::filesystem::path& configDir,
             const std::vector<std::filesystem::path>& dataCandidates);
  void Toggle(const std::filesystem::path& baseDir, const std::filesystem::path& configDir);
  // The world's events noted since the last call, each sounded once, for a
  // listener where the local player stands.
  void Hear(const TWorld& world);
  // A new world: its events are heard from its first.
  void Forget() { FHeard = TEventCursor(); }

  bool Muted() const { return FSound.Muted(); }

private:
  TGameSound FSound;          // the effects and their mix
  TSoundOutput FOutput;       // the sound device, fed from FSound
  TSoundSwitch FSwitch;       // --mute, the remembered choice and the M key over both
  TEventCursor FHeard;        // the events sounded so far
};
