/*
 * Fills the ticks-to-goal table by one breadth-first search that starts from every accepted
 * reachable node at once and walks the predecessor edges.
 */
#include "bots/core/DistanceField.h"

TDistanceField::TDistanceField(const TNavGraph& graph, const std::function<bool(TNodeId)>& isGoal)
    : FTicks(TNavGraph::NodeCount, Unreachable) {
  std::vector<TNodeId> frontier;
  frontier.reserve(graph.ReachableNodes().size());
  for (const TNodeId node : graph.ReachableNodes()) {
    if (!isGoal(node)) continue;
    FTicks[node] = 0;
    frontier.push_back(node);
  }
  // Breadth first over the reversed edges; the frontier vector doubles as the queue.
  for (size_t head = 0; head < frontier.size(); ++head) {
    const TNodeId node = frontier[head];
    const uint16_t next = static_cast<uint16_t>(FTicks[node] + 1);
    for (const TNodeId* p = graph.PredecessorsBegin(node); p != graph.PredecessorsEnd(node); ++p) {
      // Each edge costs one tick, so a node's first visit is its shortest; if isGoal accepts
      // nothing, every entry stays Unreachable.
      if (FTicks[*p] != Unreachable) continue;
      FTicks[*p] = next;
      frontier.push_back(*p);
    }
  }
}
