/*
 * Keeps a sound bank, a mixer and two flags under one mutex, so the game thread's Take and the
 * device thread's Mix are never inside the mixer together. Events become cues through CueFor, and
 * each cue that names a loaded sound starts a mixer voice.
 */
#include "client/sound/GameSound.h"

std::vector<std::string> TGameSound::Load(const std::filesystem::path& folder) {
  // The voices point into the bank: never swapped under a running mix.
  const std::lock_guard<std::mutex> lock(FLock);
  return FBank.Load(folder);
}

void TGameSound::SetOutputOpen(bool open, int32_t rate) {
  const std::lock_guard<std::mutex> lock(FLock);
  FOutputOpen = open;
  FMixer.SetOutputRate(rate);
}

void TGameSound::SetMuted(bool muted) {
  const std::lock_guard<std::mutex> lock(FLock);
  FMuted = muted;
  // Unmuting starts nothing by itself; only later events sound.
  if (muted) FMixer.StopAll();
}

bool TGameSound::Muted() const {
  const std::lock_guard<std::mutex> lock(FLock);
  return FMuted;
}

void TGameSound::Take(std::span<const TGameEvent> events, const TListener& listener) {
  const std::lock_guard<std::mutex> lock(FLock);
  // Without a device, or while muted, events are dropped rather than kept, so they are not
  // replayed later.
  if (!FOutputOpen || FMuted) return;
  for (const TGameEvent& event : events) {
    const TSoundCue cue = CueFor(event, listener);
    // A cue whose sound is not in the bank stays silent.
    if (const TWavSound* sound = FBank.Find(cue.Sound)) FMixer.Play(*sound, cue.Gain, cue.Pan);
  }
}

bool TGameSound::Mix(int16_t* stereo, int frames) {
  const std::lock_guard<std::mutex> lock(FLock);
  FMixer.Mix(stereo, frames);
  return FMixer.ActiveVoices() > 0;
}

int TGameSound::ActiveVoices() const {
  const std::lock_guard<std::mutex> lock(FLock);
  return FMixer.ActiveVoices();
}
