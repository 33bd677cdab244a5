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
#include "platform/HostLookup.h"
#include "platform/MessageBoxReporter.h"
#include "server/ListeningLine.h"
#include "server/MapList.h"
#include "server/RelayServer.h"
#include "server/ServerOptions.h"
#include "server/ServerUnit1.h"
#include "server/Settings.h"

namespace {

int SignalPipe[2] = {-1, -1};

void OnSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const auto written = write(SignalPipe[1], &byte, 1);
}

// SIGINT and SIGTERM end the event loop cleanly, through a pipe because a
// signal handler may not touch Qt.
void QuitOnSignals(QCoreApplication& app) {
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, SignalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, &app);
  QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] { app.quit(); });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

void Log(const std::string& line) {
  std::cout << line << std::endl;  // flushed per line, for whoever reads the pipe
}

int RunHeadless(int argc, char** argv, const TServerOptions& options, TRelayCore& core) {
  QCoreApplication app(argc, argv);
  QuitOnSignals(app);
  const std::filesystem::path baseDir = std::filesystem::current_path();

  TRelayServer server(core);
  server.FOnLog = Log;
  QString error;
  if (!server.Listen(options.Port, &error)) {
    std::cerr << "ServerDorvex: cannot listen on port " << options.Port << ": "
              << error.toStdString() << std::endl;
    return 1;
  }
  const std::string address = PublishedAddress(LocalHostName(), SystemResolveIPv4);
  try {
    WriteSettingsFile(baseDir, address);
  } catch (const EDorvexError& e) {
    std::cerr << "ServerDorvex: " << e.what() << std::endl;
  }
  Log(ListeningLine(address, server.Port()));
  Log("map " + Cp1251ToUtf8(core.MapName()));
  const int code = app.exec();
  Log("stopped");
  return code;
}

int RunWindow(int argc, char** argv, const TServerOptions& options, TRelayCore& core) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("ServerDorvex");
  QuitOnSignals(app);
  TMessageBoxReporter reporter;

  TRelayServer server(core);
  QString error;
  if (!server.Listen(options.Port, &error)) {
    reporter.ShowError("Cannot listen on port " + std::to_string(options.Port) + ": " +
                       error.toStdString());
    return 1;
  }
  TForm1 form(core, reporter, SystemResolveIPv4, LocalHostName);
  reporter.SetParent(&form);
  server.FOnPlayerCount = [&form](int count) { form.ShowPlayerCount(count); };
  form.FormCreate();
  form.show();
  return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto options = ParseServerOptions(std::vector<std::string>(argv + 1, argv + argc), &error);
  if (!options) {
    std::cerr << "ServerDorvex: " << error << std::endl;
    return 2;
  }

  TRelayCore core;
  if (!options->Map.empty()) {
    std::error_code ec;
    const auto path = std::filesystem::current_path() / "maps" / options->Map;
    if (!IsBareFileName(options->Map) || !std::filesystem::is_regular_file(path, ec)) {
      std::cerr << "ServerDorvex: --map takes the name of a file in maps/, and \"" << options->Map
                << "\" is not one" << std::endl;
      return 2;
    }
    core.SetMapName(Utf8ToCp1251(options->Map));
  }
  return options->Headless ? RunHeadless(argc, argv, *options, core)
                           : RunWindow(argc, argv, *options, core);
}
