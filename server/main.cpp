// ServerDorvex: the relay server, with its window or headless.
#include <QApplication>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>

#include "platform/Cp1251.h"
#include "platform/Errors.h"
#include "platform/FileNames.h"
#include "platform/GameData.h"
#include "platform/Version.h"
#include "resources/Icon.h"
#include "platform/LanAddresses.h"
#include "platform/MessageBoxReporter.h"
#include "platform/QuitSignals.h"
#include "platform/SystemInterfaces.h"
#include "server/DiscoverySocket.h"
#include "server/ListeningLine.h"
#include "server/MapList.h"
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
  std::cerr << "ServerDorvex: not answering LAN searches: cannot bind UDP port " << DiscoveryPort << ": "
            << error << std::endl;
  return nullptr;
}

int RunHeadless(int argc, char** argv, const TServerOptions& options, TRelayCore& core) {
  // Qt's own poll() loop rather than GLib's: both make the same system calls
  // per wake-up (one poll, then the relay's epoll_wait, recv and sends), but
  // GLib's prepare/check/dispatch rounds cost about 5% more CPU per relayed
  // line with ten players. The window keeps the platform's default loop, which
  // desktop integration expects; ten players' traffic does not notice there.
  qputenv("QT_NO_GLIB", "1");
  QCoreApplication app(argc, argv);
  QuitOnSignals(app);
  // A log reader that has gone away must not end the server.
  signal(SIGPIPE, SIG_IGN);
  TStdoutLog log;
  auto Log = [&log](const std::string& line) { log.Write(line); };
  const std::filesystem::path baseDir = std::filesystem::current_path();

  TRelayServer server(core);
  server.FOnLog = Log;
  QString error;
  if (!server.Listen(options.Port, &error)) {
    std::cerr << "ServerDorvex: cannot listen on port " << options.Port << ": "
              << error.toStdString() << std::endl;
    return 1;
  }
  const std::vector<TIPv4> addresses = LanAddresses(SystemNetInterfaces());
  const std::string address = FormatIPv4(addresses.front());
  // Before the listening line, so whoever waits for that line can search at once.
  const auto discovery = OpenDiscovery(options, [&] {
    return TDiscoveryFacts{IPv4Number(addresses.front()), server.Port(), core.MapName(), core.ConnectionCount()};
  });
  try {
    WriteSettingsFile(baseDir, address);
  } catch (const EDorvexError& e) {
    std::cerr << "ServerDorvex: " << e.what() << std::endl;
  }
  Log(ListeningLine(address, server.Port()));
  // A host on several networks: the others too, on lines the readers of the first one skip.
  for (std::size_t i = 1; i < addresses.size(); ++i)
    Log("also " + ListeningLine(FormatIPv4(addresses[i]), server.Port()));
  Log("map " + Cp1251ToUtf8(core.MapName()));
  const int code = app.exec();
  Log("stopped");
  return code;
}

int RunWindow(int argc, char** argv, const TServerOptions& options, TRelayCore& core) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("ServerDorvex");
  QApplication::setWindowIcon(DorvexIcon());
  QuitOnSignals(app);
  TMessageBoxReporter reporter;
  // The same log as without a window, for whoever started it from a terminal.
  signal(SIGPIPE, SIG_IGN);
  TStdoutLog log;
  auto Log = [&log](const std::string& line) { log.Write(line); };

  TRelayServer server(core);
  server.FOnLog = Log;
  QString error;
  if (!server.Listen(options.Port, &error)) {
    reporter.ShowError("Cannot listen on port " + std::to_string(options.Port) + ": " +
                       error.toStdString());
    return 1;
  }
  TForm1 form(core, reporter, SystemNetInterfaces);
  reporter.SetParent(&form);
  server.FOnPlayerCount = [&form](int count) { form.ShowPlayerCount(count); };
  form.FormCreate();
  // The address the menu bar shows, looked up again with it.
  const auto discovery = OpenDiscovery(options, [&] {
    return TDiscoveryFacts{IPv4Number(form.FAddress), server.Port(), core.MapName(), core.ConnectionCount()};
  });
  Log(ListeningLine(FormatIPv4(form.FAddress), server.Port()));
  Log("map " + Cp1251ToUtf8(core.MapName()));
  form.show();
  const int code = app.exec();
  Log("stopped");
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto options = ParseServerOptions(std::vector<std::string>(argv + 1, argv + argc), &error);
  if (!options) {
    std::cerr << "ServerDorvex: " << error << std::endl;
    return 2;
  }
  if (options->Help) {
    std::cout << ServerUsage();
    return 0;
  }
  if (options->Version) {
    std::cout << "ServerDorvex " << DorvexVersion() << std::endl;
    return 0;
  }

  TRelayCore core;
  if (!options->Map.empty()) {
    std::error_code ec;
    const auto maps = LocateGameData("maps", "ServerDorvex") / "maps";
    const auto path = maps / options->Map;
    if (!IsBareFileName(options->Map) || !std::filesystem::is_regular_file(path, ec)) {
      std::cerr << "ServerDorvex: --map takes the name of a file in " << maps.string() << ", and \""
                << options->Map << "\" is not one; the maps there:";
      for (const std::string& name : ListMapFiles(maps)) std::cerr << "\n  " << name;
      std::cerr << std::endl;
      return 2;
    }
    core.SetMapName(Utf8ToCp1251(options->Map));
  }
  return options->Headless ? RunHeadless(argc, argv, *options, core)
                           : RunWindow(argc, argv, *options, core);
}
