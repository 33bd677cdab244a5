#pragma once
// Shared set-up for the world rule tests: a fresh world on the heap, maps
// built from a few rows, pixel-level grid edits and spread prediction.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/world/World.h"
#include "platform/Errors.h"
#include "platform/LineList.h"

namespace worldtest {

// A full 61-line map: title, 30 terrain rows, 30 object rows. Untouched
// terrain is the fill digit, untouched objects are '0'.
class TMapBuilder {
public:
  explicit TMapBuilder(char fill = '1') {
    FLines.push_back("test map");
    for (int r = 1; r <= MapRows; ++r) FLines.push_back(std::string(MapColumns, fill));
    for (int r = 1; r <= MapRows; ++r) FLines.push_back(std::string(MapColumns, '0'));
  }

  // Terrain cells rows r1..r2, columns c1..c2 (1-based, inclusive).
  TMapBuilder& Block(int r1, int c1, int r2, int c2, char digit) {
    for (int r = r1; r <= r2; ++r)
      for (int c = c1; c <= c2; ++c) FLines[r][c - 1] = digit;
    return *this;
  }
  TMapBuilder& Cell(int row, int column, char digit) { return Block(row, column, row, column, digit); }
  TMapBuilder& Rows(int r1, int r2, char digit) { return Block(r1, 1, r2, MapColumns, digit); }
  TMapBuilder& Object(int row, int column, char letter) {
    FLines[MapRows + row][column - 1] = letter;
    return *this;
  }
  // Any line 0..60 verbatim, for short or odd lines.
  TMapBuilder& Line(int index, std::string text) {
    FLines[index] = std::move(text);
    return *this;
  }

  TLineList Lines() const { return TLineList(FLines); }
  // Only lines 0..count-1.
  TLineList FirstLines(int count) const {
    return TLineList(std::vector<std::string>(FLines.begin(), FLines.begin() + count));
  }

private:
  std::vector<std::string> FLines;
};

// Grid edits through the grid's own square fill; a 1-pixel square is a pixel.
inline void FillAll(TGrid& grid, uint8_t value) { grid.FillSquare(0, 0, TGrid::Columns, value); }
inline void SetPixel(TGrid& grid, int y, int x, uint8_t value) { grid.FillSquare(y, x, 1, value); }
// Rows top..bottom, columns left..right, inclusive.
inline void SetRect(TGrid& grid, int top, int left, int bottom, int right, uint8_t value) {
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) grid.FillSquare(y, x, 1, value);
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

// A world as the display set-up leaves it, local slot 1 alive.
class TWorldTest : public ::testing::Test {
protected:
  TWorldTest() {
    W.FCallsign = "0";
    W.FTeam = "0";
  }
  void MakeLocal(uint8_t slot, int32_t x, int32_t y, uint8_t dir = DirNone) {
    W.FMySlot = slot;
    W.FCallsign = std::to_string(slot);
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
