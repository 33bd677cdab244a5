#pragma once
// The line a relay program writes once it listens: "listening on ADDRESS port N".
// ServerDorvex --headless and refrelay write it; the tests, relayload and the
// shell scripts (scripts/server-log.sh) learn the chosen port from it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct TListening {
  std::string Address;  // as published: dotted IPv4 or a host name, no spaces
  uint16_t Port = 0;    // 1..65535
};

std::string ListeningLine(std::string_view address, uint16_t port);

// The address and port of a listening line; none for any other line, an
// empty address or a port outside 1..65535.
std::optional<TListening> ParseListeningLine(std::string_view line);
