#pragma once
// Where the shipped content lives, and the list of shipped maps.
#include <filesystem>
#include <string>
#include <vector>

namespace content {

std::filesystem::path SourceDir();
std::filesystem::path MapsDir();
std::filesystem::path ImagesDir();
std::filesystem::path SoundsDir();

// Every *.map file in the maps folder, sorted, so a new map is checked too.
std::vector<std::string> ShippedMaps();
// A map file's name as a test's name: up to the first '.', with anything
// but letters and digits as '_'.
std::string MapTestName(const std::string& mapFile);

}  // namespace content
