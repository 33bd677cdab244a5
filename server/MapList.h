#pragma once
// The map files a host can choose from.
#include <filesystem>
#include <string>
#include <vector>

// Names (UTF-8, with extension, no folder) of the ordinary files in `folder`
// whose names end in ".map" in any case, hidden ones left out, sorted by name
// without regard to case. A missing folder gives an empty list.
std::vector<std::string> ListMapFiles(const std::filesystem::path& folder);
