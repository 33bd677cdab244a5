#pragma once
// X11 with auto-repeat on now and then reports a held key's repeat as a real
// release followed by a press with the same timestamp. This filter holds
// each release back for a moment so such a pair cancels out, and only a
// release no press pairs with reaches the rules. Plain C++: the window feeds
// it key events and runs the one timer it asks for.
#include <cstdint>
#include <optional>

class TKeyRepeatFilter {
public:
  // How long a release waits for its pairing press before it counts.
  static constexpr int RepeatPairWaitMs = 20;

  enum class TTimer { Keep, Start, Stop };

  // What the window does after an event: the key-up to pass on now, if any
  // (the key as it was given), and what to do with the wait timer.
  struct TStep {
    std::optional<int> KeyUp;
    TTimer Timer = TTimer::Keep;
    bool operator==(const TStep&) const = default;
  };

  // A key went down; its own effect is the window's business.
  TStep Press(int key, uint64_t timestamp);
  // A key went up. Releases flagged as auto-repeat never count.
  TStep Release(int key, uint64_t timestamp, bool autoRepeat);
  // The wait timer ran out: the waiting release counts.
  TStep WaitOver();

private:
  struct TRelease {
    int Key = 0;
    uint64_t Timestamp = 0;
  };
  std::optional<TRelease> FWaiting;
};
