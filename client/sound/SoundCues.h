#pragma once
// Which effect an event calls for, how loud and where: the local player's
// own events at full level in the middle, everyone else's quieter, placed
// left or right by where they happened relative to the local player, and
// quieter still the further away.
#include <cstdint>

#include "client/sound/SoundNames.h"
#include "world/Events.h"

struct TListener {
  uint8_t Slot = 0;  // the local player's slot
  int32_t X = 0;     // the local player's left edge, screen pixels
};

struct TSoundCue {
  TSoundId Sound = TSoundId::Shot;
  float Gain = 1;  // 0..1
  float Pan = 0;   // -1 left .. 1 right
};

// Another player's event right beside the listener, and at a screen's width.
constexpr float NearGain = 0.5f;
constexpr float FarGain = 0.2f;
// How far to the side a source must be to sit in one ear only, pixels.
constexpr int32_t FullPanDistance = 600;

TSoundCue CueFor(const TGameEvent& event, const TListener& listener);
