/*
 * Fills a square of cells with one value, clipped to the grid so the parts outside it are skipped.
 */
#include "world/Grid.h"

#include <algorithm>

void TGrid::FillSquare(int top, int left, int size, uint8_t value) {
  const int y0 = std::max(top, 0), y1 = std::min(top + size, Rows);
  const int x0 = std::max(left, 0), x1 = std::min(left + size, Columns);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) FCells[y * Columns + x] = value;
}
