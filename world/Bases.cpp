/*
 * Any team other than CounterTerrorists gets the corner at the origin.
 */
#include "world/Bases.h"

bool InsideBase(uint8_t team, int32_t x, int32_t y) {
  if (team == TeamCounterTerrorists) return x >= 720 && x <= 800 && y >= 520 && y <= 600;
  return x >= 0 && x <= 80 && y >= 0 && y <= 80;
}

TPoint RespawnPlace(uint8_t team) {
  return team == TeamCounterTerrorists ? TPoint{730, 530} : TPoint{0, 0};
}
