#include "mapeditor/core/MapCheck.h"

#include <memory>
#include <set>
#include <string>

#include "bots/core/NavGraph.h"
#include "platform/LineList.h"
#include "world/Bases.h"
#include "world/MapLoader.h"
#include "world/World.h"

namespace {

// How long a respawned soldier must stay where it came back.
constexpr int StillTicks = 10;


const char* TeamName(uint8_t team) { return team == TeamCounterTerrorists ? "CounterTerrorists" : "Terrorists"; }

// The cell under a sprite's top-left pixel, 1-based.
TMapProblem At(TPoint place, std::string text) {
  return TMapProblem{place.Y / CellSize + 1, place.X / CellSize + 1, std::move(text)};
}

// Every node from which a soldier can get inside a team's base.
std::vector<uint8_t> LeadsTo(const TNavGraph& graph, uint8_t team) {
  std::vector<uint8_t> seen(TNavGraph::NodeCount, 0);
  std::vector<TNodeId> queue;
  for (const TNodeId node : graph.ReachableNodes())
    if (InsideBase(team, TNavGraph::XOf(node), TNavGraph::YOf(node))) {
      seen[node] = 1;
      queue.push_back(node);
    }
  for (std::size_t head = 0; head < queue.size(); ++head)
    for (const TNodeId* from = graph.PredecessorsBegin(queue[head]); from != graph.PredecessorsEnd(queue[head]); ++from)
      if (!seen[*from]) {
        seen[*from] = 1;
        queue.push_back(*from);
      }
  return seen;
}

// Every node one team's soldier can get to from its respawn place.
std::vector<uint8_t> ReachedFrom(const TNavGraph& graph, uint8_t team) {
  std::vector<uint8_t> seen(TNavGraph::NodeCount, 0);
  std::vector<TNodeId> queue;
  const TPoint place = RespawnPlace(team);
  if (const auto start = TNavGraph::NodeOf(place.X, place.Y, 0, 0)) {
    seen[*start] = 1;
    queue.push_back(*start);
  }
  for (std::size_t head = 0; head < queue.size(); ++head)
    for (int c = 0; c < NavCommandCount; ++c) {
      const TNodeId next = graph.Next(queue[head], c);
      if (next == NoNode || seen[next]) continue;
      seen[next] = 1;
      queue.push_back(next);
    }
  return seen;
}

}  // namespace

std::vector<TMapProblem> CheckMapPlay(const TMapCells& cells) {
  std::vector<std::string> lines{cells.Title};
  for (const auto* layer : {&cells.Terrain, &cells.Objects})
    for (const auto& row : *layer) lines.emplace_back(row.data(), row.size());
  auto world = std::make_unique<TWorld>();
  LoadMap(*world, TLineList(std::move(lines)));
  const TMapView map = world->Map();

  std::vector<TMapProblem> problems;
  for (const uint8_t team : {TeamTerrorists, TeamCounterTerrorists}) {
    const TPoint place = RespawnPlace(team);
    TMoveState s{place.X, place.Y, DirNone, 0, 0, 0, 0, 0};
    for (int tick = 0; tick < StillTicks; ++tick) s = MovePlayer(s, TMoveCommand{}, map);
    if (s.X != place.X || s.Y != place.Y)
      problems.push_back(At(place, std::string("the ") + TeamName(team) + "' respawn place does not hold a soldier: it " +
                                       (s.Y > place.Y ? "falls" : "moves") + " from (" + std::to_string(place.X) +
                                       ", " + std::to_string(place.Y) + ")"));
  }

  const TNavGraph graph(map);
  std::vector<uint8_t> reachable(TNavGraph::NodeCount, 0);
  for (const uint8_t team : {TeamTerrorists, TeamCounterTerrorists}) {
    const uint8_t other = team == TeamTerrorists ? TeamCounterTerrorists : TeamTerrorists;
    const std::vector<uint8_t> seen = ReachedFrom(graph, team);
    bool reached = false;
    for (TNodeId node = 0; node < TNavGraph::NodeCount; ++node) {
      if (!seen[node]) continue;
      reachable[node] = 1;
      reached = reached || InsideBase(other, TNavGraph::XOf(node), TNavGraph::YOf(node));
    }
    if (!reached)
      problems.push_back(At(RespawnPlace(other), std::string("the ") + TeamName(other) +
                                                     "' base cannot be reached from the " + TeamName(team) +
                                                     "' respawn place"));
  }
  if (!problems.empty()) return problems;

  // A place a soldier can get to but never leave for both bases is out of
  // the game until it dies: a pit, a ledge, a shaft with no way up. Named
  // by where it comes to rest, one problem for each set of such cells that
  // touch.
  std::set<std::pair<int, int>> trapped;  // cells of a resting sprite's centre, 1-based row then column
  const std::vector<uint8_t> toT = LeadsTo(graph, TeamTerrorists), toCT = LeadsTo(graph, TeamCounterTerrorists);
  for (TNodeId node = 0; node < TNavGraph::NodeCount; ++node) {
    if (!reachable[node] || (toT[node] && toCT[node]) || TNavGraph::PhaseOf(node) != 0) continue;
    const TMoveState s = TNavGraph::StateOf(node);
    const TMoveState still = MovePlayer(s, TMoveCommand{}, map);
    if (still.X != s.X || still.Y != s.Y) continue;
    trapped.insert({(s.Y + PlayerSize / 2) / CellSize + 1, (s.X + PlayerSize / 2) / CellSize + 1});
  }
  while (!trapped.empty()) {
    // The cells that touch the first one left, and the lowest among them.
    std::vector<std::pair<int, int>> region{*trapped.begin()};
    trapped.erase(trapped.begin());
    std::pair<int, int> lowest = region.front();
    for (std::size_t i = 0; i < region.size(); ++i)
      for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc) {
          const auto near = trapped.find({region[i].first + dr, region[i].second + dc});
          if (near == trapped.end()) continue;
          region.push_back(*near);
          if (near->first > lowest.first || (near->first == lowest.first && near->second < lowest.second))
            lowest = *near;
          trapped.erase(near);
        }
    problems.push_back({lowest.first, lowest.second, "a soldier who gets here cannot reach both bases again"});
  }
  return problems;
}

std::vector<TMapProblem> CheckMapText(std::string_view bytes) {
  TMapReading reading = ReadMapText(bytes);
  if (!reading.Problems.empty()) return reading.Problems;
  return CheckMapPlay(reading.Cells);
}
