#pragma once
// settings.txt: the host's address, for the lobbies of players on the LAN.
#include <filesystem>
#include <string>

// Writes the address and CR LF, nothing else. Throws EFCreateError.
void WriteSettingsFile(const std::filesystem::path& baseDir, const std::string& address);
