/*
 * Builds the bot movement graph by running the game's own MovePlayer from each reachable state
 * with every key command. Nodes are lattice positions combined with a jump phase. The forward
 * table gives each node's successor per command, and a compact predecessor list is then built from
 * it for the backward searches of the distance fields. NavCommands exposes the fixed command order
 * that the forward table's indices refer to.
 */
#include "bots/core/NavGraph.h"

#include <algorithm>

#include "world/Bases.h"

namespace {

constexpr std::array<TMoveCommand, NavCommandCount> MakeCommands() {
  std::array<TMoveCommand, NavCommandCount> commands{};
  int i = 0;
  // The index is jump·12 + h·3 + v, so command 0 holds no key and command 4 pairs h = 1 with v =
  // 1.
  for (uint8_t jump = 0; jump < 2; ++jump)
    for (uint8_t h = 0; h < 4; ++h)    // none, right, left, both
      for (uint8_t v = 0; v < 3; ++v)  // none, up, down
        commands[i++] = TMoveCommand{v == 1, v == 2, h == 1 || h == 3, h == 2 || h == 3, jump};
  return commands;
}

constexpr std::array<TMoveCommand, NavCommandCount> Commands = MakeCommands();

}  // namespace

const std::array<TMoveCommand, NavCommandCount>& NavCommands() { return Commands; }

std::optional<TNodeId> TNavGraph::NodeOf(int32_t x, int32_t y, uint8_t jumping, uint8_t jumpStep) {
  if (x < 0 || y < 0 || x % MoveStep != 0 || y % MoveStep != 0) return std::nullopt;
  const int column = x / MoveStep, row = y / MoveStep;
  if (column >= Columns || row >= Rows) return std::nullopt;
  // A jump is at step 1..4 after any tick; off the ground the step is 0.
  if (jumping ? (jumpStep < 1 || jumpStep >= Phases) : jumpStep != 0) return std::nullopt;
  return static_cast<TNodeId>((row * Columns + column) * Phases + (jumping ? jumpStep : 0));
}

TMoveState TNavGraph::StateOf(TNodeId node) {
  TMoveState s;
  s.X = XOf(node);
  s.Y = YOf(node);
  s.JumpStep = static_cast<uint8_t>(PhaseOf(node));
  s.Jumping = s.JumpStep != 0;
  return s;
}

TNavGraph::TNavGraph(const TMapView& map)
    : FReachable(NodeCount, 0), FNext(size_t(NodeCount) * NavCommandCount, NoNode), FInStart(NodeCount + 1, 0) {
  for (const uint8_t team : {TeamTerrorists, TeamCounterTerrorists}) {
    const TPoint place = RespawnPlace(team);
    for (uint8_t phase = 0; phase < Phases; ++phase) {
      const auto node = NodeOf(place.X, place.Y, phase != 0, phase);
      // This skips a node that is already queued, which happens when both respawn places coincide.
      if (node && !FReachable[*node]) {
        FReachable[*node] = 1;
        FNodes.push_back(*node);
      }
    }
  }
  // Breadth first; FNodes doubles as the queue.
  for (size_t head = 0; head < FNodes.size(); ++head) {
    const TNodeId node = FNodes[head];
    const TMoveState from = StateOf(node);
    for (int c = 0; c < NavCommandCount; ++c) {
      const TMoveState to = MovePlayer(from, Commands[c], map);
      const auto next = NodeOf(to.X, to.Y, to.Jumping, to.JumpStep);
      if (!next) continue;  // the rules keep every move on the lattice
      FNext[size_t(node) * NavCommandCount + c] = *next;
      if (!FReachable[*next]) {
        FReachable[*next] = 1;
        FNodes.push_back(*next);
      }
    }
  }

  // Reversed edges, each distinct predecessor once, for searches that run
  // backwards from a goal.
  std::vector<std::pair<TNodeId, TNodeId>> edges;  // (to, from)
  edges.reserve(FNodes.size() * 8);
  for (const TNodeId node : FNodes) {
    // Several commands often reach the same node; each distinct successor adds only one reversed
    // edge.
    std::array<TNodeId, NavCommandCount> seen{};
    int count = 0;
    for (int c = 0; c < NavCommandCount; ++c) {
      const TNodeId next = Next(node, c);
      if (next == NoNode || std::find(seen.begin(), seen.begin() + count, next) != seen.begin() + count) continue;
      seen[count++] = next;
      edges.emplace_back(next, node);
    }
  }
  // This is a counting sort: each target's count goes one slot up, and the prefix sum then makes
  // FInStart[i] the first index of node i's predecessors and FInStart[NodeCount] the total edge
  // count.
  for (const auto& edge : edges) ++FInStart[edge.first + 1];
  for (int i = 0; i < NodeCount; ++i) FInStart[i + 1] += FInStart[i];
  FInEdges.resize(edges.size());
  std::vector<uint32_t> fill(FInStart.begin(), FInStart.end() - 1);
  for (const auto& edge : edges) FInEdges[fill[edge.first]++] = edge.second;
}
