#include "server/ServerOptions.h"

#include "protocol/FieldReader.h"

std::string ServerUsage() {
  return "usage: ServerDorvex [--headless] [--port N] [--map FILE] [--no-discovery] [--help] [--version]\n"
         "  --headless       no window; log to stdout\n"
         "  --port N         TCP port to listen on (default 7771, 0: any free one)\n"
         "  --map FILE       the map newcomers get, a file in maps/\n"
         "  --no-discovery   do not answer LAN searches\n";
}

std::optional<TServerOptions> ParseServerOptions(const std::vector<std::string>& args,
                                                 std::string* error) {
  TServerOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--help" || a == "-h") {
      options.Help = true;
    } else if (a == "--version") {
      options.Version = true;
    } else if (a == "--headless") {
      options.Headless = true;
    } else if (a == "--port" && hasValue) {
      const auto port = ParseWireNumber(args[++i]);
      if (!port || *port < 0 || *port > 65535) {
        *error = "--port takes a number from 0 to 65535, not \"" + args[i] + "\"";
        return std::nullopt;
      }
      options.Port = static_cast<uint16_t>(*port);
    } else if (a == "--map" && hasValue) {
      options.Map = args[++i];
    } else if (a == "--no-discovery") {
      options.Discovery = false;
    } else {
      *error = "unknown or incomplete option \"" + a +
               "\"\n" + ServerUsage();
      return std::nullopt;
    }
  }
  return options;
}
