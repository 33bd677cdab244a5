#pragma once
// Every place a player can be after a tick, and where each of the 24 key
// combinations takes it from there: the move function run once per place and
// command when a map is first played. Places are the move's own state less
// what cannot change where a player goes (facing, walking frame, firing).
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "world/MapView.h"
#include "world/PlayerMove.h"

using TNodeId = uint16_t;
constexpr TNodeId NoNode = 0xFFFF;

// Arrows right/left/both/none x up/down/none x Space or not. Both left and
// right held cancel out but leave the player facing left: a turn on the spot.
constexpr int NavCommandCount = 24;
const std::array<TMoveCommand, NavCommandCount>& NavCommands();

class TNavGraph {
public:
  // Positions lie on the move's lattice (PlayerMove.h): x 0..RightmostX,
  // y 0..LowestY. A jump's phase is 0 on the ground (or falling, or
  // climbing) and 1..JumpTicks-1 in the air.
  static constexpr int Columns = RightmostX / MoveStep + 1;
  static constexpr int Rows = LowestY / MoveStep + 1;
  static constexpr int Phases = JumpTicks;
  static constexpr int NodeCount = Columns * Rows * Phases;

  // Explores from both respawn places, in every phase (a respawn keeps the
  // jump under way).
  explicit TNavGraph(const TMapView& map);

  // None off the lattice, outside it, or in the instant between Space and
  // the tick (a jump at step 0).
  static std::optional<TNodeId> NodeOf(int32_t x, int32_t y, uint8_t jumping, uint8_t jumpStep);
  static TMoveState StateOf(TNodeId node);
  static int32_t XOf(TNodeId node) { return (node / Phases) % Columns * MoveStep; }
  static int32_t YOf(TNodeId node) { return (node / Phases) / Columns * MoveStep; }
  static int PhaseOf(TNodeId node) { return node % Phases; }

  bool Reachable(TNodeId node) const { return FReachable[node] != 0; }
  // Where `command` (an index into NavCommands) takes a reachable node.
  TNodeId Next(TNodeId node, int command) const { return FNext[size_t(node) * NavCommandCount + command]; }
  const std::vector<TNodeId>& ReachableNodes() const { return FNodes; }

  // The nodes from which one tick leads to `node`, each once.
  const TNodeId* PredecessorsBegin(TNodeId node) const { return FInEdges.data() + FInStart[node]; }
  const TNodeId* PredecessorsEnd(TNodeId node) const { return FInEdges.data() + FInStart[node + 1]; }

private:
  std::vector<uint8_t> FReachable;  // per node
  std::vector<TNodeId> FNext;       // node * NavCommandCount + command
  std::vector<TNodeId> FNodes;      // reachable, in discovery order
  std::vector<uint32_t> FInStart;   // NodeCount + 1 offsets into FInEdges
  std::vector<TNodeId> FInEdges;
};
