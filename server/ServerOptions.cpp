#include "server/ServerOptions.h"

TCommandLine ServerCommandLine(TServerOptions& options) {
  TCommandLine line("ServerDorvex");
  line.Switch("--headless", "no window; log to stdout", &options.Headless);
  line.Number("--port", "N", "TCP port to listen on (default " + std::to_string(DefaultPort) + ", 0: any free one)",
              0, 65535, [&options](int port) { options.Port = static_cast<uint16_t>(port); });
  line.Valued("--map", "FILE", "the map newcomers get, a file in maps/",
              [&options](const std::string& map) -> std::optional<std::string> {
                options.Map = map;
                return std::nullopt;
              });
  line.Switch("--no-discovery", "do not answer LAN searches", [&options] { options.Discovery = false; });
  return line;
}
