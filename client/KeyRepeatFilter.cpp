#include "client/KeyRepeatFilter.h"

TKeyRepeatFilter::TStep TKeyRepeatFilter::Press(int key, uint64_t timestamp) {
  if (!FWaiting) return {};
  const TRelease waiting = *FWaiting;
  FWaiting.reset();
  // The same key at the same moment: the release was a repeat's, and the
  // key never went up.
  if (waiting.Key == key && waiting.Timestamp == timestamp) return {std::nullopt, TTimer::Stop};
  // Any other key: the release was real and comes first.
  return {waiting.Key, TTimer::Stop};
}

TKeyRepeatFilter::TStep TKeyRepeatFilter::Release(int key, uint64_t timestamp, bool autoRepeat) {
  // Qt releases a held key before each repeat; the fire flag must not drop.
  if (autoRepeat) return {};
  TStep step{std::nullopt, TTimer::Start};
  if (FWaiting) step.KeyUp = FWaiting->Key;
  FWaiting = TRelease{key, timestamp};
  return step;
}

TKeyRepeatFilter::TStep TKeyRepeatFilter::WaitOver() {
  if (!FWaiting) return {};
  const int key = FWaiting->Key;
  FWaiting.reset();
  return {key, TTimer::Keep};
}
