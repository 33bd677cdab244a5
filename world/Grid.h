#pragma once
// A per-pixel byte grid over the playfield, rows 0..600 and columns 0..800.
// Allocated once; a read outside it is 0, which every probe relies on.
#include <cstddef>
#include <cstdint>
#include <vector>

class TGrid {
public:
  static constexpr int Rows = 601;
  static constexpr int Columns = 801;

  TGrid() : FCells(Rows * Columns, 0) {}

  // 64-bit so that probes around a wild position cannot overflow.
  uint8_t At(int64_t y, int64_t x) const {
    if (y < 0 || y >= Rows || x < 0 || x >= Columns) return 0;
    return FCells[static_cast<size_t>(y * Columns + x)];
  }
  // Sets every pixel of the square [top..top+size-1] x [left..left+size-1]
  // that lies inside the grid.
  void FillSquare(int top, int left, int size, uint8_t value);

private:
  std::vector<uint8_t> FCells;
};
