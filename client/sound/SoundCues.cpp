/*
 * Turns a game event into a cue. SoundOf picks the effect; a hit becomes Hurt only when it is the
 * listener's own. CueFor keeps the listener's own events at the cue's default full gain, centred,
 * and sets gain and pan for everyone else from the horizontal distance.
 */
#include "client/sound/SoundCues.h"

#include <algorithm>
#include <cstdlib>

#include "world/Geometry.h"

namespace {

TSoundId SoundOf(const TGameEvent& event, bool own) {
  switch (event.Kind) {
    case TEventKind::Shot: return TSoundId::Shot;
    case TEventKind::Hit: return own ? TSoundId::Hurt : TSoundId::Hit;
    case TEventKind::Death: return TSoundId::Death;
    case TEventKind::Respawn: return TSoundId::Respawn;
    case TEventKind::Purchase: return TSoundId::Purchase;
    case TEventKind::Jump: return TSoundId::Jump;
    case TEventKind::DryFire: return TSoundId::DryFire;
  }
  // Reached only when Kind holds a value that no case names.
  return TSoundId::Shot;
}

}  // namespace

TSoundCue CueFor(const TGameEvent& event, const TListener& listener) {
  const bool own = event.Slot == listener.Slot;
  TSoundCue cue;
  cue.Sound = SoundOf(event, own);
  if (own) return cue;
  // Positions from other clients' lines may be anywhere in 32 bits.
  const int64_t dx = int64_t(event.X) - int64_t(listener.X);
  const float distance = std::min(1.0f, float(std::llabs(dx)) / float(ScreenWidth));
  // Gain falls linearly from NearGain to FarGain over one screen width: half a screen away gives
  // 0.5 - 0.3 * 0.5 = 0.35.
  cue.Gain = NearGain + (FarGain - NearGain) * distance;
  // For example, dx 300 gives pan 0.5, and dx -900 clamps to -1.
  cue.Pan = std::clamp(float(dx) / float(FullPanDistance), -1.0f, 1.0f);
  return cue;
}
