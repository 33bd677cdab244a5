/*
 * Builds the server's command line: each option's parser writes straight into the caller's
 * TServerOptions through a captured reference or pointer, so that struct must outlive the returned
 * line. Help texts that show a default read it from the struct while the line is being built, so
 * they show whatever values it held at that moment.
 */
#include "server/ServerOptions.h"

#include "platform/Catalogue.h"

namespace {

// Minutes are stored as seconds, so the cap is the seconds cap floored to whole minutes, and
// minutes * 60 cannot exceed MatchSecondsMax.
constexpr int TimeLimitMaxMinutes = MatchSecondsMax / 60;  // a day
constexpr int IdleSecondsMax = 24 * 60 * 60;               // a day

}  // namespace

TCommandLine ServerCommandLine(TServerOptions& options) {
  TCommandLine line("ServerDorvex");
  line.Switch("--headless", Translate("ServerOptions", "no window; log to stdout"), &options.Headless);
  // The range 0..65535 makes the cast to 16 bits exact; 0 is stored as is.
  line.Number("--port", "N",
              Filled(Translate("ServerOptions",
                               "TCP port to listen on (default %1, 0: any free one); the match channel listens on N + 1"),
                     {std::to_string(DefaultPort)}),
              0, 65535, [&options](int port) { options.Port = static_cast<uint16_t>(port); });
  // Any text is stored here unchecked; main checks afterwards that it is a bare name of a regular
  // file in maps/.
  line.Valued("--map", "FILE", Translate("ServerOptions", "the map of the first round, which newcomers get, a file in maps/"),
              [&options](const std::string& map) -> std::optional<std::string> {
                options.Map = map;
                return std::nullopt;
              });
  line.Switch("--no-discovery", Translate("ServerOptions", "do not answer LAN searches"), [&options] { options.Discovery = false; });
  line.Number("--score-limit", "N",
              Filled(Translate("ServerOptions", "a team's score that ends a round (default %1, 0: none)"),
                     {std::to_string(options.Round.ScoreLimit)}),
              0, MatchScoreMax, [&options](int limit) { options.Round.ScoreLimit = limit; });
  // For example, --time-limit 5 stores TimeLimitS = 300; 0 stores 0.
  line.Number("--time-limit", "MINUTES", Translate("ServerOptions", "a round's length (default: none, as 0)"), 0, TimeLimitMaxMinutes,
              [&options](int minutes) { options.Round.TimeLimitS = minutes * 60; });
  // The default shown is the current HolderIdleMs in whole seconds. For example, --idle-seconds 45
  // stores 45000 ms, widened to 64 bits before multiplying.
  line.Number("--idle-seconds", "N",
              Filled(Translate("ServerOptions",
                               "a player who sends no game state for N seconds loses the slot (default %1, 0: never)"),
                     {std::to_string(options.Relay.HolderIdleMs / 1000)}),
              0, IdleSecondsMax, [&options](int seconds) { options.Relay.HolderIdleMs = int64_t(seconds) * 1000; });
  // At least 1, so an address can always hold one slot.
  line.Number("--slots-per-address", "N",
              Filled(Translate("ServerOptions", "slots one address may hold (default %1, 1..%1)"),
                     {std::to_string(MaxSlot)}),
              1, MaxSlot, [&options](int slots) { options.Relay.SlotsPerAddress = slots; });
  AddLanguageOption(line, &options.Language);
  return line;
}
