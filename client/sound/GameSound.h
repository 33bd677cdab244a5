#pragma once
// The game's sound, short of the device: takes the world's events, starts
// the effects they call for and mixes them for whoever feeds the device.
// Plain C++; TSoundOutput is the device's side. The device mixes on a thread
// of its own while the game adds voices, so every call holds one lock, only
// for as long as the mix or the adding takes.
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "client/sound/Mixer.h"
#include "client/sound/SoundBank.h"
#include "client/sound/SoundCues.h"
#include "world/Events.h"

class TGameSound {
public:
  // Loads the effects, before any device is open; the messages name each
  // one skipped.
  std::vector<std::string> Load(const std::filesystem::path& folder);

  // Whether a device takes the mix; without one, events are only dropped.
  void SetOutputOpen(bool open, int32_t rate = UsualOutputRate);

  // Muting stops what plays at once.
  void SetMuted(bool muted);
  bool Muted() const;

  // Starts the effects `events` call for (unless muted or without a
  // device). The caller hands each event once (TEventCursor).
  void Take(std::span<const TGameEvent> events, const TListener& listener);

  // The next `frames` stereo frames for the device; whether anything is
  // still playing after them.
  bool Mix(int16_t* stereo, int frames);

  int ActiveVoices() const;

private:
  mutable std::mutex FLock;  // over everything below
  TSoundBank FBank;
  TMixer FMixer;
  bool FOutputOpen = false;
  bool FMuted = false;
};
