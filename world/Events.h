#pragma once
// What happened in the world, as plain data, for whoever wants to show,
// sound or report it: the rules only note events in a fixed-size list, so
// noting costs the tick next to nothing and allocates nothing. The list
// belongs to a tick: each game tick starts it afresh, and what happens
// before the next one (a key, a state line, the half-second beat) is noted
// in it too. Readers never clear it; each keeps a cursor of its own.
#include <array>
#include <cstdint>
#include <limits>
#include <span>

enum class TEventKind : uint8_t {
  Shot,      // a shot by Slot from the sprite at (X, Y), the local player's or a state line's
  Hit,       // a bullet of Shooter's hit player Slot at the bullet's point (X, Y)
  Death,     // the local player's health reached 0 at (X, Y), by Shooter's bullet
  Respawn,   // the local player came back at its base (X, Y)
  Purchase,  // the local player bought ammunition at (X, Y)
  Jump,      // the local player began a jump at (X, Y)
  DryFire,   // the local player pulled the trigger with no ammunition, at (X, Y)
};

struct TGameEvent {
  TEventKind Kind = TEventKind::Shot;
  uint8_t Slot = 0;  // whose event: the shooter, the target, or the local player
  int32_t X = 0;     // screen pixels; where it happened
  int32_t Y = 0;
  // Hit: the slot that owned the bullet; Death: the owner of the bullet that
  // hit last (0 when none is known); 0 for every other kind.
  uint8_t Shooter = 0;
  bool operator==(const TGameEvent&) const = default;
};

class TEventList {
public:
  static constexpr int Capacity = 128;

  // Past Capacity an event is counted as dropped, never stored.
  void Add(const TGameEvent& event) {
    if (FCount < Capacity) FEvents[FCount++] = event;
    else if (FDropped < std::numeric_limits<int>::max()) ++FDropped;
  }
  // A new tick: the list starts empty. Events nobody read are gone.
  void StartTick() {
    FFirst += static_cast<uint64_t>(FCount);
    FCount = 0;
    FDropped = 0;
  }
  int Count() const { return FCount; }
  int Dropped() const { return FDropped; }
  // The number of the first event in the list, counted over every tick.
  uint64_t First() const { return FFirst; }
  const TGameEvent& operator[](int i) const { return FEvents[i]; }
  const TGameEvent* begin() const { return FEvents.data(); }
  const TGameEvent* end() const { return FEvents.data() + FCount; }

private:
  std::array<TGameEvent, Capacity> FEvents{};
  int FCount = 0;
  int FDropped = 0;
  uint64_t FFirst = 0;
};

// One reader's place in a list: each event is read once, however often the
// reader looks, and whoever else reads the list.
class TEventCursor {
public:
  // The events noted since the last call. What a new tick began with before
  // this reader looked is read from the list's start.
  std::span<const TGameEvent> Take(const TEventList& list) {
    const uint64_t end = list.First() + static_cast<uint64_t>(list.Count());
    // Behind the list: the rest of an earlier tick is gone. Past its end: a
    // list made anew (a new world).
    if (FNext < list.First() || FNext > end) FNext = list.First();
    const auto from = static_cast<std::size_t>(FNext - list.First());
    FNext = end;
    return std::span<const TGameEvent>(list.begin() + from, list.end());
  }

private:
  uint64_t FNext = 0;
};
