#pragma once
// An IPv4 address as a player types it into the lobby, and as the lobby shows
// a found server: dotted decimal only, so no name is ever looked up.
#include <cstdint>
#include <optional>
#include <string>

// Four decimal numbers 0..255 and nothing else: no names, no spaces, no
// ":port", no leading zeros. The address in host order, or none.
std::optional<uint32_t> ParseDottedIPv4(const std::string& text);
// Host order to "%d.%d.%d.%d".
std::string FormatDottedIPv4(uint32_t address);
