#pragma once
// settings.txt: the host's address, for the lobbies of players on the LAN.
#include <filesystem>
#include <string>

#include "platform/HostLookup.h"

// The address to publish: the host lookup, or "127.0.0.1" when it finds none.
std::string PublishedAddress(const std::string& hostName, const TResolveIPv4& resolve);

// Writes the address and CR LF, nothing else. Throws EFCreateError.
void WriteSettingsFile(const std::filesystem::path& baseDir, const std::string& address);
