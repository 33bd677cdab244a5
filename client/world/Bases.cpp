/*
 * Fixed base rectangles and respawn points for each team. Any team text other than "1" gets the
 * Terrorist corner at the origin.
 */
#include "client/world/Bases.h"

bool IsCounterTerrorist(const std::string& team) { return team == "1"; }

bool InsideBase(const std::string& team, int32_t x, int32_t y) {
  if (IsCounterTerrorist(team)) return x >= 720 && x <= 800 && y >= 520 && y <= 600;
  return x >= 0 && x <= 80 && y >= 0 && y <= 80;
}

TPoint RespawnPlace(const std::string& team) {
  return IsCounterTerrorist(team) ? TPoint{730, 530} : TPoint{0, 0};
}
