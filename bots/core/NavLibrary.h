#pragma once
// One navigation per map and process, built by the first bot that plays the
// map and shared by the rest. Single-threaded, as the bots are.
#include <map>
#include <memory>
#include <string>

#include "bots/core/MapNav.h"

class TNavLibrary {
public:
  // The map's navigation; `map` (the grids of a world that has loaded the
  // map named `mapName`) is read only the first time the name is asked for.
  std::shared_ptr<const TMapNav> For(const std::string& mapName, const TMapView& map);

private:
  std::map<std::string, std::shared_ptr<const TMapNav>> FMaps;
};
