#include "bots/BotOptions.h"

#include "platform/DottedAddress.h"
#include "protocol/FieldReader.h"
#include "protocol/Limits.h"

namespace {

// A whole number from `low` to `high`, or none.
std::optional<int> NumberIn(const std::string& text, int low, int high) {
  const auto n = ParseWireNumber(text);
  if (!n || *n < low || *n > high) return std::nullopt;
  return *n;
}

}  // namespace

std::string BotUsage() {
  return "usage: BotDorvex [--count N] [--team 0|1|auto] [--server ADDRESS] [--port N] [--skill 1..3] [--version]\n"
         "Plays Dorvex as N bots (1.." + std::to_string(MaxSlot) + ", default 1), each a client of its own,\n"
         "on the server at ADDRESS (dotted IPv4, default 127.0.0.1) and port N (default 7771).\n"
         "Run it in the folder that holds maps/ (game/). --team auto (the default) puts\n"
         "each bot on the side with fewer players; --skill 1 is easy, 3 hard (default 2).\n"
         "Ctrl-C or SIGTERM: every bot leaves the game.\n"
         "Exit status: 0 after Ctrl-C or SIGTERM; 1 no server, or it went away;\n"
         "2 bad arguments or no maps/; 3 the server had no free slot (or gave none).\n";
}

std::optional<TBotOptions> ParseBotOptions(const std::vector<std::string>& args, std::string* error) {
  TBotOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool valued = i + 1 < args.size();
    if (a == "--help" || a == "-h") {
      options.Help = true;
    } else if (a == "--version") {
      options.Version = true;
    } else if (a == "--count" && valued) {
      const auto n = NumberIn(args[++i], 1, MaxSlot);
      if (!n) {
        *error = "--count takes a number from 1 to " + std::to_string(MaxSlot) + ", not \"" + args[i] + "\"";
        return std::nullopt;
      }
      options.Count = *n;
    } else if (a == "--team" && valued) {
      const std::string& team = args[++i];
      if (team == "0" || team == "1") {
        options.Team = team == "1" ? 1 : 0;
      } else if (team == "auto") {
        options.Team.reset();
      } else {
        *error = "--team takes 0 (Terrorists), 1 (CounterTerrorists) or auto, not \"" + team + "\"";
        return std::nullopt;
      }
    } else if (a == "--server" && valued) {
      const std::string& text = args[++i];
      const auto address = text == "localhost" ? std::optional<uint32_t>(0x7F000001) : ParseDottedIPv4(text);
      if (!address) {
        *error = "--server takes a dotted IPv4 address such as 192.168.0.5, not \"" + text + "\"";
        return std::nullopt;
      }
      options.Address = *address;
    } else if (a == "--port" && valued) {
      const auto port = NumberIn(args[++i], 1, 65535);
      if (!port) {
        *error = "--port takes a number from 1 to 65535, not \"" + args[i] + "\"";
        return std::nullopt;
      }
      options.Port = static_cast<uint16_t>(*port);
    } else if (a == "--skill" && valued) {
      const auto skill = NumberIn(args[++i], 1, 3);
      if (!skill) {
        *error = "--skill takes 1, 2 or 3, not \"" + args[i] + "\"";
        return std::nullopt;
      }
      options.Skill = *skill;
    } else {
      *error = "unknown or incomplete option \"" + a + "\"\n" + BotUsage();
      return std::nullopt;
    }
  }
  return options;
}
