// ServerDorvex: the relay server, with its window or headless.
#include <QApplication>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <filesystem>
#include <iostream>
#include <memory>

#include "platform/Catalogue.h"
#include "platform/Cp1251.h"
#include "platform/Errors.h"
#include "platform/FileNames.h"
#include "platform/GameData.h"
#include "resources/Icon.h"
#include "platform/LanAddresses.h"
#include "platform/MessageBoxReporter.h"
#include "platform/QuitSignals.h"
#include "platform/SystemInterfaces.h"
#include "platform/Translations.h"
#include "protocol/MatchLimits.h"
#include "server/DiscoverySocket.h"
#include "server/ListeningLine.h"
#include "server/MapList.h"
#include "server/MatchLink.h"
#include "server/MatchRoster.h"
#include "server/MatchServer.h"
#include "server/RelayServer.h"
#include "server/ServerOptions.h"
#include "server/ServerUnit1.h"
#include "server/Settings.h"
#include "server/StdoutLog.h"

namespace {

// SIGINT and SIGTERM end the event loop cleanly.
void QuitOnSignals(QCoreApplication& app) {
  const int fd = CatchQuitSignals();
  if (fd < 0) return;
  auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, &app);
  QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] { app.quit(); });
}

// Answers LAN searches unless told not to. A discovery port that cannot be
// had costs only the answering, never the server.
std::unique_ptr<TDiscoverySocket> OpenDiscovery(const TServerOptions& options,
                                                std::function<TDiscoveryFacts()> facts) {
  if (!options.Discovery) return nullptr;
  auto socket = std::make_unique<TDiscoverySocket>(std::move(facts));
  std::string error;
  if (socket->Open(DiscoveryPort, &error)) return socket;
  std::cerr << "ServerDorvex: "
            << Filled(Translate("ServerMain", "not answering LAN searches: cannot bind UDP port %1: %2"),
                      {std::to_string(DiscoveryPort), error})
            << std::endl;
  return nullptr;
}

// The relay and the match channel beside it, with their log on stdout, as
// both modes run them.
class TLoggedRelay {
public:
  TLoggedRelay(TRelayCore& core, TMatchRoster& roster) : FServer(core), FMatch(roster), FCore(core) {
    // A log reader that has gone away must not end the server.
    signal(SIGPIPE, SIG_IGN);
    FServer.FOnLog = [this](const std::string& line) { FLog.Write(line); };
    FMatch.FOnLog = [this](const std::string& line) { FLog.Write(line); };
    LinkMatchToRelay(FMatch, FServer, core);
  }

  // The relay on `port` and the match channel on the port above it. A
  // channel port that cannot be had costs the channel only: the relay plays
  // on. With port 0 the system picks the relay's, and the one above may be
  // taken: then both are picked again, a few times.
  bool Listen(quint16 port, QString* error) {
    constexpr int Tries = 8;
    for (int attempt = 1;; ++attempt) {
      if (!FServer.Listen(port, error)) return false;
      if (ListenMatch() || port != 0 || attempt == Tries) return true;
      FServer.Unlisten();
    }
  }

  // Where it listens, for whoever waits for that line: the first address,
  // then the others on lines the readers of the first one skip; the match
  // channel; the map.
  void LogListening(const std::vector<TIPv4>& addresses) {
    FLog.Write(ListeningLine(FormatIPv4(addresses.front()), FServer.Port()));
    for (std::size_t i = 1; i < addresses.size(); ++i)
      FLog.Write("also " + ListeningLine(FormatIPv4(addresses[i]), FServer.Port()));
    FLog.Write(FMatchLine);
    FLog.Write("map " + Cp1251ToUtf8(FCore.MapName()));
  }

  // The event loop, then the line that says it ended.
  int Exec(QCoreApplication& app) {
    const int code = app.exec();
    FLog.Write("stopped");
    return code;
  }

  TRelayServer& Server() { return FServer; }
  TMatchServer& Match() { return FMatch; }

private:
  bool ListenMatch() {
    const int port = FServer.Port() + MatchPortOffset;
    QString error = "no port above 65535";
    if (port <= 65535 && FMatch.Listen(quint16(port), &error)) {
      FMatchLine = "match channel on port " + std::to_string(port);
      return true;
    }
    FMatchLine = "match channel off: cannot listen on port " + std::to_string(port) + ": " + error.toStdString();
    return false;
  }

  TStdoutLog FLog;  // outlives the relay and the channel, which log to it
  TRelayServer FServer;
  TMatchServer FMatch;
  const TRelayCore& FCore;
  std::string FMatchLine;
};

int RunHeadless(int argc, char** argv, const TServerOptions& options, TRelayCore& core, TMatchRoster& roster) {
  // Qt's own poll() loop rather than GLib's: both make the same system calls
  // per wake-up (one poll, then the relay's epoll_wait, recv and sends), but
  // GLib's prepare/check/dispatch rounds cost about 5% more CPU per relayed
  // line with ten players. The window keeps the platform's default loop, which
  // desktop integration expects; ten players' traffic does not notice there.
  qputenv("QT_NO_GLIB", "1");
  QCoreApplication app(argc, argv);
  QuitOnSignals(app);
  TLoggedRelay relay(core, roster);
  TRelayServer& server = relay.Server();
  const std::filesystem::path baseDir = std::filesystem::current_path();

  QString error;
  if (!relay.Listen(options.Port, &error)) {
    std::cerr << "ServerDorvex: "
              << Filled(Translate("ServerMain", "cannot listen on port %1: %2"),
                        {std::to_string(options.Port), error.toStdString()})
              << std::endl;
    return 1;
  }
  const std::vector<TIPv4> addresses = LanAddresses(SystemNetInterfaces());
  const std::string address = FormatIPv4(addresses.front());
  // Before the listening line, so whoever waits for that line can search at once.
  const auto discovery = OpenDiscovery(options, [&] {
    return TDiscoveryFacts{IPv4Number(addresses.front()), server.Port(), core.MapName(), core.ConnectionCount(),
                           relay.Match().Port()};
  });
  try {
    WriteSettingsFile(baseDir, address);
  } catch (const EDorvexError& e) {
    std::cerr << "ServerDorvex: " << e.what() << std::endl;
  }
  relay.LogListening(addresses);
  return relay.Exec(app);
}

// dataDir: the folder holding maps/, when --map has found it already; else the window looks.
int RunWindow(int argc, char** argv, const TServerOptions& options, TRelayCore& core, TMatchRoster& roster,
              const std::filesystem::path& dataDir, TTranslations& translations) {
  QApplication app(argc, argv);
  translations.Install();
  QApplication::setApplicationName("ServerDorvex");
  QApplication::setWindowIcon(DorvexIcon());
  QuitOnSignals(app);
  TMessageBoxReporter reporter;
  // The same log as without a window, for whoever started it from a terminal.
  TLoggedRelay relay(core, roster);
  TRelayServer& server = relay.Server();
  QString error;
  if (!relay.Listen(options.Port, &error)) {
    reporter.ShowError(Filled(Translate("ServerMain", "Cannot listen on port %1: %2"),
                              {std::to_string(options.Port), error.toStdString()}));
    return 1;
  }
  TForm1 form(core, relay.Match(), reporter, SystemNetInterfaces);
  reporter.SetParent(&form);
  server.FOnPlayerCount = [&form](int count) { form.ShowPlayerCount(count); };
  form.FormCreate(dataDir);
  // The address the menu bar shows, looked up again with it.
  const auto discovery = OpenDiscovery(options, [&] {
    return TDiscoveryFacts{IPv4Number(form.FAddress), server.Port(), core.MapName(), core.ConnectionCount(),
                           relay.Match().Port()};
  });
  relay.LogListening({form.FAddress});
  form.show();
  return relay.Exec(app);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  TTranslations translations(args, "ServerDorvex", std::cerr);
  TServerOptions options;
  TCommandLine line = ServerCommandLine(options);
  if (const auto status = ReadCommandLine(line, args, std::cout, std::cerr)) return *status;

  TRelayCore core(options.Relay);
  std::filesystem::path dataDir;  // looked up here only for --map
  if (!options.Map.empty()) {
    std::error_code ec;
    dataDir = LocateGameData("maps", "ServerDorvex");
    const auto maps = dataDir / "maps";
    const auto path = maps / options.Map;
    if (!IsBareFileName(options.Map) || !std::filesystem::is_regular_file(path, ec)) {
      std::cerr << "ServerDorvex: "
                << Filled(Translate("ServerMain", "--map takes the name of a file in %1, and \"%2\" is not one; "
                                                  "the maps there:"),
                          {maps.string(), options.Map});
      for (const std::string& name : ListMapFiles(maps)) std::cerr << "\n  " << name;
      std::cerr << std::endl;
      return 2;
    }
    core.SetMapName(Utf8ToCp1251(options.Map));
  }
  // The first round is on the map the relay announces.
  TMatchRoster roster(options.Round, Cp1251ToUtf8(core.MapName()));
  return options.Headless ? RunHeadless(argc, argv, options, core, roster)
                           : RunWindow(argc, argv, options, core, roster, dataDir, translations);
}
