#pragma once
// The handshake a newcomer should get, as the wire carries it (cp1251),
// written from its readable text rather than by the code under test.
#include <string>
#include <string_view>

// mapName in UTF-8; count is the connections open, the newcomer's own included.
std::string Handshake(int slot, std::string_view mapName, int count);
