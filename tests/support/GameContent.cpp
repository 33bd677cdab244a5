/*
 * Locates the shipped game content from the source folder, and lists and names the maps for
 * per-map tests.
 */
#include "tests/support/GameContent.h"

#include <algorithm>
#include <cctype>

namespace content {

std::filesystem::path SourceDir() { return DORVEX_SOURCE_DIR; }
std::filesystem::path MapsDir() { return SourceDir() / "game" / "maps"; }
std::filesystem::path ImagesDir() { return SourceDir() / "game" / "images"; }
std::filesystem::path SoundsDir() { return SourceDir() / "game" / "sounds"; }

std::vector<std::string> ShippedMaps() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(MapsDir()))
    if (entry.path().extension() == ".map") names.push_back(entry.path().filename().string());
  // Sorted because directory order is unspecified, so test lists stay stable.
  std::sort(names.begin(), names.end());
  return names;
}

std::string MapTestName(const std::string& mapFile) {
  // A name without '.' is kept whole; "big-map.v2.map" gives "big_map".
  std::string name = mapFile.substr(0, mapFile.find('.'));
  for (char& ch : name)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

}  // namespace content
