#pragma once
// Ticks from every place of a map to a goal, searched once backwards from the
// goal over the navigation graph. Following any command whose next place is
// one tick closer reaches the goal in exactly that many ticks: a bot that
// keeps its goal can neither wander nor turn back.
#include <cstdint>
#include <functional>
#include <vector>

#include "bots/core/NavGraph.h"

class TDistanceField {
public:
  static constexpr uint16_t Unreachable = 0xFFFF;

  // The goal: every reachable node that `isGoal` accepts.
  TDistanceField(const TNavGraph& graph, const std::function<bool(TNodeId)>& isGoal);

  // Ticks to the goal; Unreachable for a node that cannot get there.
  uint16_t At(TNodeId node) const { return node == NoNode ? Unreachable : FTicks[node]; }

private:
  std::vector<uint16_t> FTicks;
};
