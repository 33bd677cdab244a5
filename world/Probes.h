#pragma once
// The grid probes around a player whose sprite's top-left corner is (x, y).
// A probe outside the grid reads 0.
#include <cstdint>

#include "world/MapView.h"

// At least one ladder byte on row y+60 at columns x+10, x+30, x+50.
bool LadderUnder(const TMapView& map, int32_t x, int32_t y);
// At least one ladder byte on row y+60 at columns x, x+30, x+60.
bool LadderUnderWide(const TMapView& map, int32_t x, int32_t y);
// All seven passable on row y+70 at columns x+3, 10, 20, 30, 40, 50, 57.
bool FloorBelowOpen(const TMapView& map, int32_t x, int32_t y);
// All seven passable on row y-10 at the same columns.
bool CeilingAboveOpen(const TMapView& map, int32_t x, int32_t y);
// All seven passable on column x+70 at rows y+3, 13, 20, 30, 40, 50, 60.
bool WallRightOpen(const TMapView& map, int32_t x, int32_t y);
// All seven passable on column x-10 at the same rows.
bool WallLeftOpen(const TMapView& map, int32_t x, int32_t y);
