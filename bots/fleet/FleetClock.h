#pragma once
// The fleet's time, handed in so tests run the beat and the waits without
// waiting.
#include <cstdint>

class TFleetClock {
public:
  virtual ~TFleetClock() = default;
  // Monotonic milliseconds from any start.
  virtual int64_t NowMs() = 0;
};
