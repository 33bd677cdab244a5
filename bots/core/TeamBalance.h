#pragma once
// --team auto: which side each of a batch of bots joins.
#include <array>
#include <vector>

// Teams (0 or 1) for `count` bots joining together, given the players
// already heard on each team: each bot goes to the smaller side, Terrorists
// on a tie, so the two sides end at most one apart where they can.
std::vector<int> BalanceTeams(std::array<int, 2> heard, int count);
