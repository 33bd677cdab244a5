#include "world/Probes.h"

namespace {

// Floor and ceiling probes look at these columns; the wall probes at these
// rows. 3/57 keep a player from catching on a neighbour's corner pixel, and
// 13 (not 10) lets the head clear a block's lower edge.
constexpr int FootColumns[] = {3, 10, 20, 30, 40, 50, 57};
constexpr int SideRows[] = {3, 13, 20, 30, 40, 50, 60};

bool RowOpen(const TGrid& grid, int64_t y, int64_t x) {
  for (int dx : FootColumns)
    if (grid.At(y, x + dx) != 1) return false;
  return true;
}

bool ColumnOpen(const TGrid& grid, int64_t x, int64_t y) {
  for (int dy : SideRows)
    if (grid.At(y + dy, x) != 1) return false;
  return true;
}

bool AnyLadder(const TGrid& ladder, int64_t y, int64_t x, const int (&columns)[3]) {
  for (int dx : columns)
    if (ladder.At(y, x + dx) == 1) return true;
  return false;
}

}  // namespace

bool LadderUnder(const TMapView& map, int32_t x, int32_t y) {
  return AnyLadder(map.Ladder, int64_t{y} + 60, x, {10, 30, 50});
}

bool LadderUnderWide(const TMapView& map, int32_t x, int32_t y) {
  return AnyLadder(map.Ladder, int64_t{y} + 60, x, {0, 30, 60});
}

bool FloorBelowOpen(const TMapView& map, int32_t x, int32_t y) {
  return RowOpen(map.Passable, int64_t{y} + 70, x);
}

bool CeilingAboveOpen(const TMapView& map, int32_t x, int32_t y) {
  return RowOpen(map.Passable, int64_t{y} - 10, x);
}

bool WallRightOpen(const TMapView& map, int32_t x, int32_t y) {
  return ColumnOpen(map.Passable, int64_t{x} + 70, y);
}

bool WallLeftOpen(const TMapView& map, int32_t x, int32_t y) {
  return ColumnOpen(map.Passable, int64_t{x} - 10, y);
}
