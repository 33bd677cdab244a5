#include "bots/BotOptions.h"

#include "bots/fleet/BotExit.h"
#include "platform/DottedAddress.h"

namespace {

std::string Status(TBotExit exit) { return std::to_string(static_cast<int>(exit)); }

std::string About() {
  return "Plays Dorvex as N bots, each a client of its own, on the server at ADDRESS\n"
         "(dotted IPv4 or localhost). Run it in the folder that holds maps/ (game/).\n"
         "--team auto puts each bot on the side with fewer players.\n"
         "Ctrl-C or SIGTERM: every bot leaves the game.\n"
         "Exit status: " + Status(TBotExit::Done) + " after Ctrl-C or SIGTERM; " + Status(TBotExit::Failed) +
         " no server, or it went away;\n" + Status(TBotExit::BadUse) + " bad arguments or no maps/; " +
         Status(TBotExit::ServerFull) + " the server had no free slot (or gave none).\n";
}

}  // namespace

TCommandLine BotCommandLine(TBotOptions& options) {
  TCommandLine line("BotDorvex", About());
  line.Number("--count", "N", "bots to start, 1.." + std::to_string(MaxSlot) + " (default 1)", 1, MaxSlot,
              [&options](int n) { options.Count = n; });
  line.Valued("--team", "0|1|auto", "0 Terrorists, 1 CounterTerrorists, auto the smaller side (default)",
              [&options](const std::string& team) -> std::optional<std::string> {
                if (team == "0" || team == "1") options.Team = team == "1" ? 1 : 0;
                else if (team == "auto") options.Team.reset();
                else return "0 (Terrorists), 1 (CounterTerrorists) or auto";
                return std::nullopt;
              });
  line.Valued("--server", "ADDRESS", "the server's address (default 127.0.0.1)",
              [&options](const std::string& text) -> std::optional<std::string> {
                const auto address = text == "localhost" ? std::optional<uint32_t>(0x7F000001) : ParseDottedIPv4(text);
                if (!address) return "a dotted IPv4 address such as 192.168.0.5";
                options.Address = *address;
                return std::nullopt;
              });
  line.Number("--port", "N", "the server's TCP port (default " + std::to_string(DefaultPort) + ")", 1, 65535,
              [&options](int port) { options.Port = static_cast<uint16_t>(port); });
  line.Number("--skill", "N",
              std::to_string(MinSkill) + " easy .. " + std::to_string(MaxSkill) + " hard (default " +
                  std::to_string(DefaultSkill) + ")",
              MinSkill, MaxSkill, [&options](int skill) { options.Skill = skill; });
  return line;
}

std::optional<TBotOptions> ParseBotOptions(const std::vector<std::string>& args, std::string* error) {
  return ParseOptions(BotCommandLine, args, error);
}
