#include "bots/core/MapNav.h"

#include <cstdint>
#include <limits>

#include "world/Bases.h"

namespace {

// Squared distance with heights counted double: two places on different
// floors are further apart for a player than the pixels say.
int64_t Spread(TPoint a, TPoint b) {
  const int64_t dx = a.X - b.X, dy = 2 * (a.Y - b.Y);
  return dx * dx + dy * dy;
}

TPoint PlaceOf(TNodeId node) { return TPoint{TNavGraph::XOf(node), TNavGraph::YOf(node)}; }

}  // namespace

TMapNav::TMapNav(const TMapView& map) : FGraph(map) {
  for (const uint8_t team : {TeamTerrorists, TeamCounterTerrorists}) {
    FBases.emplace_back(FGraph, [team](TNodeId node) {
      return InsideBase(team, TNavGraph::XOf(node), TNavGraph::YOf(node));
    });
  }
  FWaypoints = SpreadWaypoints(DefaultWaypoints);
  for (const TPoint place : FWaypoints) {
    FWaypointFields.emplace_back(FGraph, [place](TNodeId node) { return PlaceOf(node) == place; });
  }
}

std::vector<TPoint> TMapNav::SpreadWaypoints(int count) const {
  // Candidates: on the ground or a ladder, standing still with no key held,
  // and free to go to either base and so anywhere a bot may want to be next.
  std::vector<TPoint> candidates;
  for (const TNodeId node : FGraph.ReachableNodes()) {
    if (TNavGraph::PhaseOf(node) != 0 || FGraph.Next(node, 0) != node) continue;
    if (FBases[0].At(node) == TDistanceField::Unreachable || FBases[1].At(node) == TDistanceField::Unreachable)
      continue;
    candidates.push_back(PlaceOf(node));
  }
  // Farthest-point sampling, starting from the two respawn places so that
  // no waypoint sits on a base.
  std::vector<int64_t> nearest(candidates.size(), std::numeric_limits<int64_t>::max());
  auto Take = [&](TPoint chosen) {
    for (size_t i = 0; i < candidates.size(); ++i) nearest[i] = std::min(nearest[i], Spread(candidates[i], chosen));
  };
  Take(RespawnPlace(TeamTerrorists));
  Take(RespawnPlace(TeamCounterTerrorists));
  std::vector<TPoint> chosen;
  while (static_cast<int>(chosen.size()) < count) {
    size_t best = candidates.size();
    for (size_t i = 0; i < candidates.size(); ++i)
      if (nearest[i] > 0 && (best == candidates.size() || nearest[i] > nearest[best])) best = i;
    if (best == candidates.size()) break;
    chosen.push_back(candidates[best]);
    Take(candidates[best]);
  }
  return chosen;
}
