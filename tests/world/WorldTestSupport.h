#pragma once
// Shared set-up for the world rule tests: a fresh world on the heap, maps
// built from a few rows, pixel-level grid edits and spread prediction.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "world/World.h"
#include "platform/Errors.h"
#include "platform/LineList.h"
#include "tests/support/MapBuilder.h"

namespace worldtest {

// Maps built from a few rows: the shared builder.
using ::TMapBuilder;

// Grid edits through the grid's own square fill; a 1-pixel square is a pixel.
inline void FillAll(TGrid& grid, uint8_t value) { grid.FillSquare(0, 0, TGrid::Columns, value); }
inline void SetPixel(TGrid& grid, int y, int x, uint8_t value) { grid.FillSquare(y, x, 1, value); }
// Rows top..bottom, columns left..right, inclusive.
inline void SetRect(TGrid& grid, int top, int left, int bottom, int right, uint8_t value) {
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) grid.FillSquare(y, x, 1, value);
}

// What is held now with a press added, as a key-down between ticks gives it.
inline TPlayerInput WithJump(const TWorld& world) {
  TPlayerInput input = world.FHeld;
  input.Jump = 1;
  return input;
}
inline TPlayerInput WithBuy(const TWorld& world) {
  TPlayerInput input = world.FHeld;
  input.Buy = 1;
  return input;
}

// The spread the next shot will get: a from 0..4, then b from 0..9.
inline int32_t DrawSpread(TSpreadRandom& random) {
  const auto a = static_cast<int32_t>(random.Next(5));
  const auto b = static_cast<int32_t>(random.Next(10));
  return a - b;
}

// Two generators are in the same state when they go on drawing the same.
inline bool SameSpreadState(TSpreadRandom a, TSpreadRandom b) {
  for (int i = 0; i < 4; ++i)
    if (a.Next(0xFFFFFFFFu) != b.Next(0xFFFFFFFFu)) return false;
  return true;
}

// The message of the EDorvexError f throws, or a marker when it throws none.
template <typename E = EDorvexError, typename F>
std::string ErrorText(F&& f) {
  try {
    f();
  } catch (const E& e) {
    return e.what();
  } catch (const std::exception& e) {
    return std::string("<other error: ") + e.what() + ">";
  }
  return "<no error>";
}

inline bool GridAllZero(const TGrid& grid) {
  for (int y = 0; y < TGrid::Rows; ++y)
    for (int x = 0; x < TGrid::Columns; ++x)
      if (grid.At(y, x) != 0) return false;
  return true;
}

// A new world, a Terrorist's before the handshake.
class TWorldTest : public ::testing::Test {
protected:
  void MakeLocal(uint8_t slot, int32_t x, int32_t y, uint8_t dir = DirNone) {
    W.FMySlot = slot;
    TPlayerState& p = W.Players[slot];
    p.X = x;
    p.Y = y;
    p.Dir = dir;
    p.Health = 100;
  }

  std::unique_ptr<TWorld> FWorld = std::make_unique<TWorld>();
  TWorld& W = *FWorld;
};

} // namespace worldtest
