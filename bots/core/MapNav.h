#pragma once
// What every bot on one map shares, built once when the map is first played:
// the navigation graph, the ticks to each base, and a handful of waypoints
// spread over the map with the ticks to each.
#include <vector>

#include "bots/core/DistanceField.h"
#include "bots/core/NavGraph.h"
#include "world/Geometry.h"
#include "world/MapView.h"

class TMapNav {
public:
  static constexpr int DefaultWaypoints = 20;

  explicit TMapNav(const TMapView& map);

  const TNavGraph& Graph() const { return FGraph; }
  // Ticks to anywhere inside the base of team 0 or 1, where buying works.
  const TDistanceField& BaseField(int team) const { return FBases[team == 1 ? 1 : 0]; }

  // Places a player can stand still on, as far from each other as the map
  // allows, and from each of which both bases can be reached.
  int WaypointCount() const { return static_cast<int>(FWaypoints.size()); }
  TPoint Waypoint(int i) const { return FWaypoints[i]; }
  const TDistanceField& WaypointField(int i) const { return FWaypointFields[i]; }

private:
  std::vector<TPoint> SpreadWaypoints(int count) const;

  TNavGraph FGraph;
  std::vector<TDistanceField> FBases;
  std::vector<TPoint> FWaypoints;
  std::vector<TDistanceField> FWaypointFields;
};
