#pragma once
// What a bot's hands do before one tick: the keys it holds through the tick,
// and the two keys it taps.
#include <cstdint>

struct TBotKeys {
  uint8_t Up = 0, Down = 0, Right = 0, Left = 0;  // arrows held, 1 = down
  uint8_t Fire = 0;  // Enter held
  uint8_t Jump = 0;  // Space tapped just before the tick
  uint8_t Buy = 0;   // the buy key typed just before the tick
  bool operator==(const TBotKeys&) const = default;
};
