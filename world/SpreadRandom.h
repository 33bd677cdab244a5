#pragma once
// The uniform source behind the bullet spread. It is never seeded from the
// clock, so every run of the client draws the same sequence.
#include <cstdint>

class TSpreadRandom {
public:
  // A number in 0..range-1; range must be at least 1.
  uint32_t Next(uint32_t range) {
    FSeed = FSeed * 134775813u + 1u;
    return static_cast<uint32_t>((static_cast<uint64_t>(FSeed) * range) >> 32);
  }

private:
  uint32_t FSeed = 0;
};
