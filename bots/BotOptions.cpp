/*
 * Builds the bot program's command line, where every option registers a handler that writes
 * straight into the TBotOptions given to BotCommandLine, so that struct must outlive the returned
 * TCommandLine. Number options hand their bounds to the command line (count 1..MaxSlot, port
 * 1..65535, skill MinSkill..MaxSkill). Valued options check their own text and return a message to
 * reject it, or nullopt to accept it. ParseBotOptions passes the builder to ParseOptions, which
 * yields the filled options or an error.
 */
#include "bots/BotOptions.h"

#include "bots/fleet/BotExit.h"
#include "platform/Catalogue.h"
#include "platform/DottedAddress.h"

namespace {

// Exit statuses are printed as their integer values, so the help text follows the TBotExit enum.
std::string Status(TBotExit exit) { return std::to_string(static_cast<int>(exit)); }

std::string About() {
  // The four markers %1..%4 are filled in order with the Done, Failed, BadUse and ServerFull
  // statuses.
  return Filled(Translate("BotOptions",
                          "Plays Dorvex as N bots, each a client of its own, on the server at ADDRESS\n"
                          "(dotted IPv4 or localhost). Run it in the folder that holds maps/ (game/).\n"
                          "--team auto puts each bot on the side with fewer players.\n"
                          "Ctrl-C or SIGTERM: every bot leaves the game.\n"
                          "Exit status: %1 after Ctrl-C or SIGTERM; %2 no server, or it went away;\n"
                          "%3 bad arguments or no maps/; %4 the server had no free slot (or gave none).\n"),
                {Status(TBotExit::Done), Status(TBotExit::Failed), Status(TBotExit::BadUse),
                 Status(TBotExit::ServerFull)});
}

}  // namespace

TCommandLine BotCommandLine(TBotOptions& options) {
  TCommandLine line("BotDorvex", About());
  line.Number("--count", "N", Filled(Translate("BotOptions", "bots to start, 1..%1 (default 1)"), {std::to_string(MaxSlot)}), 1, MaxSlot,
              [&options](int n) { options.Count = n; });
  line.Valued("--team", "0|1|auto", Translate("BotOptions", "0 Terrorists, 1 CounterTerrorists, auto the smaller side (default)"),
              [&options](const std::string& team) -> std::optional<std::string> {
                // Only the exact strings 0, 1 and auto are accepted; auto clears Team, leaving it
                // to balance against the players already in the game.
                if (team == "0" || team == "1") options.Team = team == "1" ? 1 : 0;
                else if (team == "auto") options.Team.reset();
                else return Translate("BotOptions", "0 (Terrorists), 1 (CounterTerrorists) or auto");
                return std::nullopt;
              });
  line.Valued("--server", "ADDRESS", Translate("BotOptions", "the server's address (default 127.0.0.1)"),
              [&options](const std::string& text) -> std::optional<std::string> {
                // Address is kept in host order, so localhost maps to 0x7F000001 directly; on a
                // parse failure the message is returned and Address keeps its previous value.
                const auto address = text == "localhost" ? std::optional<uint32_t>(0x7F000001) : ParseDottedIPv4(text);
                if (!address) return Translate("BotOptions", "a dotted IPv4 address such as 192.168.0.5");
                options.Address = *address;
                return std::nullopt;
              });
  line.Number("--port", "N", Filled(Translate("BotOptions", "the server's TCP port (default %1)"), {std::to_string(DefaultPort)}), 1, 65535,
              [&options](int port) { options.Port = static_cast<uint16_t>(port); });
  line.Number("--skill", "N",
              Filled(Translate("BotOptions", "%1 easy .. %2 hard (default %3)"),
                     {std::to_string(MinSkill), std::to_string(MaxSkill), std::to_string(DefaultSkill)}),
              MinSkill, MaxSkill, [&options](int skill) { options.Skill = skill; });
  AddLanguageOption(line, &options.Language);
  return line;
}

std::optional<TBotOptions> ParseBotOptions(const std::vector<std::string>& args, std::string* error) {
  return ParseOptions(BotCommandLine, args, error);
}
