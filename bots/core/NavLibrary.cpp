/*
 * A name's first request builds its navigation; later requests share that one.
 */
#include "bots/core/NavLibrary.h"

std::shared_ptr<const TMapNav> TNavLibrary::For(const std::string& mapName, const TMapView& map) {
  auto& nav = FMaps[mapName];
  if (!nav) nav = std::make_shared<const TMapNav>(map);
  return nav;
}
