#include "client/sound/GameSound.h"

void TGameSound::SetOutputOpen(bool open, int32_t rate) {
  FOutputOpen = open;
  FMixer.SetOutputRate(rate);
}

void TGameSound::SetMuted(bool muted) {
  FMuted = muted;
  if (muted) FMixer.StopAll();
}

void TGameSound::Take(TEventList& events, const TListener& listener) {
  if (FOutputOpen && !FMuted) {
    for (const TGameEvent& event : events) {
      const TSoundCue cue = CueFor(event, listener);
      if (const TWavSound* sound = FBank.Find(cue.Sound)) FMixer.Play(*sound, cue.Gain, cue.Pan);
    }
  }
  events.Clear();
}
