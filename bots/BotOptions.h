#pragma once
// BotDorvex [--count N] [--team 0|1|auto] [--server ADDRESS] [--port N] [--skill 1..3] [--help]
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/Limits.h"

struct TBotOptions {
  int Count = 1;               // bots in this process, 1..10, each with its own connection
  std::optional<int> Team;     // 0 or 1; none: balance against the players already in the game
  uint32_t Address = 0x7F000001;  // the server's IPv4 address, host order; 127.0.0.1
  uint16_t Port = DefaultPort;
  int Skill = 2;               // 1..3
  bool Help = false;
  bool Version = false;  // --version: print the version and end
};

// None with a message in `error` when the arguments are not understood.
std::optional<TBotOptions> ParseBotOptions(const std::vector<std::string>& args, std::string* error);

// What --help prints.
std::string BotUsage();
