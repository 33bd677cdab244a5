#pragma once
// Where the shipped content lives, and the list of shipped maps.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace content {

inline std::filesystem::path SourceDir() { return DORVEX_SOURCE_DIR; }
inline std::filesystem::path MapsDir() { return SourceDir() / "game" / "maps"; }
inline std::filesystem::path ImagesDir() { return SourceDir() / "game" / "images"; }

// Every *.map file in the maps folder, sorted, so a new map is checked too.
inline std::vector<std::string> ShippedMaps() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(MapsDir()))
    if (entry.path().extension() == ".map") names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace content
