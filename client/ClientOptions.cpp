#include "client/ClientOptions.h"

#include "protocol/FieldReader.h"

std::string ClientUsage() {
  return "usage: ClientDorvex [--windowed] [--port N] [--scale fit|integer] [--mute] [--help] [--version]\n"
         "  --windowed       an 800x600 window instead of the full screen\n"
         "  --port N         the server's TCP port (default 7771)\n"
         "  --scale MODE     fit: fill the screen; integer: whole multiples only\n"
         "  --mute           no sound this time (M in the game turns it on or off for good)\n";
}

std::optional<TClientOptions> ParseClientOptions(const std::vector<std::string>& args, std::string* error) {
  TClientOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      options.Help = true;
    } else if (a == "--version") {
      options.Version = true;
    } else if (a == "--windowed") {
      options.Windowed = true;
    } else if (a == "--mute") {
      options.Mute = true;
    } else if (a == "--port" && i + 1 < args.size()) {
      const auto port = ParseWireNumber(args[++i]);
      if (!port || *port < 1 || *port > 65535) {
        *error = "--port takes a number from 1 to 65535, not \"" + args[i] + "\"";
        return std::nullopt;
      }
      options.Port = static_cast<uint16_t>(*port);
    } else if (a == "--scale" && i + 1 < args.size()) {
      const std::string& mode = args[++i];
      if (mode == "fit") {
        options.Scale = TScaleMode::Fit;
      } else if (mode == "integer") {
        options.Scale = TScaleMode::Integer;
      } else {
        *error = "--scale takes fit or integer, not \"" + mode + "\"";
        return std::nullopt;
      }
    } else {
      *error = "unknown or incomplete option \"" + a + "\"\n" + ClientUsage();
      return std::nullopt;
    }
  }
  return options;
}
