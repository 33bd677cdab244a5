/*
 * Assigns bots one by one, counting each on its side before the next.
 */
#include "bots/core/TeamBalance.h"

std::vector<int> BalanceTeams(std::array<int, 2> heard, int count) {
  std::vector<int> teams;
  for (int i = 0; i < count; ++i) {
    const int team = heard[1] < heard[0] ? 1 : 0;
    ++heard[team];
    teams.push_back(team);
  }
  return teams;
}
