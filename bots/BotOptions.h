#pragma once
// BotDorvex's command line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bots/core/BotSkill.h"
#include "platform/CommandLine.h"
#include "platform/Language.h"
#include "protocol/Limits.h"

struct TBotOptions {
  int Count = 1;               // bots in this process, 1..MaxSlot, each with its own connection
  std::optional<int> Team;     // 0 or 1; none: balance against the players already in the game
  uint32_t Address = 0x7F000001;  // the server's IPv4 address, host order; 127.0.0.1
  uint16_t Port = DefaultPort;
  int Skill = DefaultSkill;    // MinSkill..MaxSkill
  std::optional<TLanguage> Language;  // --lang; none: the system's locale decides
  bool Help = false;     // --help: the usage, and end
  bool Version = false;  // --version: the version, and end
};

// The options, each writing into `options`, which must outlive it.
TCommandLine BotCommandLine(TBotOptions& options);

// None with a message in `error` when the arguments are not understood.
std::optional<TBotOptions> ParseBotOptions(const std::vector<std::string>& args, std::string* error);

