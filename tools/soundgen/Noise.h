#pragma once
// White noise from a 32-bit xorshift: the same seed gives the same samples
// on every machine.
#include <cstdint>

class TNoise {
public:
  explicit TNoise(uint32_t seed) : FState(seed != 0 ? seed : 0x9E3779B9u) {}

  // Uniform in [-1, 1).
  double Next() {
    FState ^= FState << 13;
    FState ^= FState >> 17;
    FState ^= FState << 5;
    return double(int32_t(FState)) / 2147483648.0;
  }

private:
  uint32_t FState;
};
