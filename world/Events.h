#pragma once
// What happened in the world, as plain data, for whoever wants to show or
// sound it: the rules only note events in a fixed-size list, so noting costs
// the tick next to nothing and allocates nothing. The game window takes them
// after each tick or key; nothing else needs to.
#include <array>
#include <cstdint>
#include <limits>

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

  // Past Capacity an event is counted as dropped, never stored. A list
  // nobody takes (a bot's) just stays full.
  void Add(const TGameEvent& event) {
    if (FCount < Capacity) FEvents[FCount++] = event;
    else if (FDropped < std::numeric_limits<int>::max()) ++FDropped;
  }
  void Clear() {
    FCount = 0;
    FDropped = 0;
  }
  int Count() const { return FCount; }
  int Dropped() const { return FDropped; }
  const TGameEvent& operator[](int i) const { return FEvents[i]; }
  const TGameEvent* begin() const { return FEvents.data(); }
  const TGameEvent* end() const { return FEvents.data() + FCount; }

private:
  std::array<TGameEvent, Capacity> FEvents{};
  int FCount = 0;
  int FDropped = 0;
};
