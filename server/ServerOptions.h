#pragma once
// ServerDorvex's command line.
#include <cstdint>
#include <string>

#include "platform/CommandLine.h"
#include "protocol/Limits.h"

struct TServerOptions {
  bool Headless = false;
  uint16_t Port = DefaultPort;  // 0 lets the system choose (tests)
  std::string Map;       // bare file name in maps/, UTF-8; empty = "default.map"
  bool Discovery = true; // answer LAN searches on UDP DiscoveryPort
};

// The options, each writing into `options`, which must outlive it.
TCommandLine ServerCommandLine(TServerOptions& options);
