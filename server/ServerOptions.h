#pragma once
// ServerDorvex [--headless] [--port N] [--map FILE] [--no-discovery]
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/Limits.h"

struct TServerOptions {
  bool Headless = false;
  uint16_t Port = DefaultPort;  // 0 lets the system choose (tests)
  std::string Map;       // bare file name in maps/, UTF-8; empty = "default.map"
  bool Discovery = true; // answer LAN searches on UDP DiscoveryPort
  bool Help = false;     // --help: print ServerUsage() and end
  bool Version = false;  // --version: print the version and end
};

// What --help prints.
std::string ServerUsage();

// None with a message in `error` when the arguments are not understood.
std::optional<TServerOptions> ParseServerOptions(const std::vector<std::string>& args,
                                                 std::string* error);
