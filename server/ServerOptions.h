#pragma once
// ServerDorvex's command line.
#include <cstdint>
#include <string>

#include "platform/CommandLine.h"
#include "platform/Language.h"
#include "protocol/Limits.h"
#include "server/MatchRoster.h"
#include "server/RelayCore.h"

struct TServerOptions {
  bool Headless = false;
  uint16_t Port = DefaultPort;  // 0 lets the system choose (tests); the match channel takes Port + 1
  std::string Map;       // bare file name in maps/, UTF-8; empty = "default.map"; the first round's map
  bool Discovery = true; // answer LAN searches on UDP DiscoveryPort
  TRoundRules Round;     // --score-limit, --time-limit
  std::optional<TLanguage> Language;  // --lang; none: the system's locale decides
  TRelayLimits Relay;    // --idle-seconds, --slots-per-address
};

// The options, each writing into `options`, which must outlive it.
TCommandLine ServerCommandLine(TServerOptions& options);
