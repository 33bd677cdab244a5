/*
 * Builds ClientDorvex's option table. Each option is registered with a translated help text and a
 * handler that writes into the caller's TClientOptions. A valued option's handler returns a
 * translated message for a value it refuses, or nullopt when it accepts one. ParseClientOptions
 * runs this same table over an argument list.
 */
#include "client/ClientOptions.h"

#include "client/match/Reasons.h"
#include "platform/Catalogue.h"
#include "protocol/MatchText.h"

TCommandLine ClientCommandLine(TClientOptions& options) {
  TCommandLine line("ClientDorvex");
  // A switch writes straight through the pointer into the options' flag.
  line.Switch("--windowed", Translate("ClientOptions", "an 800x600 window instead of the full screen"), &options.Windowed);
  // The bounds 1 and 65535 passed here both fit in uint16_t, so the cast keeps any port between
  // them.
  line.Number("--port", "N", Filled(Translate("ClientOptions", "the server's TCP port (default %1)"), {std::to_string(DefaultPort)}), 1, 65535,
              [&options](int port) { options.Port = static_cast<uint16_t>(port); });
  line.Valued("--scale", "MODE", Translate("ClientOptions", "fit: fill the screen; integer: whole multiples only"),
              [&options](const std::string& mode) -> std::optional<std::string> {
                // Only the two exact words are taken; anything else leaves Scale at its Fit
                // default and returns the expected choices as the error.
                if (mode == "fit") options.Scale = TScaleMode::Fit;
                else if (mode == "integer") options.Scale = TScaleMode::Integer;
                else return Translate("ClientOptions", "fit or integer");
                return std::nullopt;
              });
  line.Valued("--frames", "MODE", Translate("ClientOptions", "screen: draw at the screen's rate (default); tick: only at each tick and key"),
              [&options](const std::string& mode) -> std::optional<std::string> {
                // Same pattern: only "screen" or "tick" is accepted, and the Screen default stays
                // otherwise.
                if (mode == "screen") options.Frames = TFramePacing::Screen;
                else if (mode == "tick") options.Frames = TFramePacing::Tick;
                else return Translate("ClientOptions", "screen or tick");
                return std::nullopt;
              });
  line.Valued("--name", "NAME", Translate("ClientOptions", "the name the others see (the lobby offers it; default: the one used last)"),
              [&options](const std::string& name) -> std::optional<std::string> {
                // A refused name puts its shown reason into the message and leaves options.Name
                // unchanged, so Name holds a valid name or stays empty.
                if (const auto refusal = NameRefusal(name)) return Filled(Translate("ClientOptions", "a valid name (%1)"), {ShownReason(std::string(*refusal))});
                options.Name = name;
                return std::nullopt;
              });
  line.Switch("--mute", Translate("ClientOptions", "no sound this time (M in the game turns it on or off for good)"),
              &options.Mute);
  // --lang comes from a shared helper and fills the optional Language field.
  AddLanguageOption(line, &options.Language);
  return line;
}

std::optional<TClientOptions> ParseClientOptions(const std::vector<std::string>& args, std::string* error) {
  // ParseOptions is given the builder function itself, with the arguments and the error output.
  return ParseOptions(ClientCommandLine, args, error);
}
