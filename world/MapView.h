#pragma once
// What the move reads of a map: the passability and ladder grids, read-only.
#include "world/Grid.h"

struct TMapView {
  const TGrid& Passable;  // 1 = a player or bullet may be there
  const TGrid& Ladder;    // 1 = ladder
};
