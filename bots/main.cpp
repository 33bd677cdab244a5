// BotDorvex: bots that join a Dorvex server, each as a client of its own.
// The fleet (bots/fleet/) plays them; this shell reads the options, finds the
// maps and hands the fleet the real sockets, clock and quit signal.
#include <csignal>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "bots/BotOptions.h"
#include "bots/BotSocket.h"
#include "bots/fleet/BotExit.h"
#include "bots/fleet/Fleet.h"
#include "platform/Catalogue.h"
#include "platform/GameData.h"
#include "platform/QuitSignals.h"
#include "platform/Translations.h"

namespace {

int Status(TBotExit exit) { return static_cast<int>(exit); }

}  // namespace

int main(int argc, char** argv) {
  // QtCore here only, for the translations: the fleet and the brains stay plain.
  const std::vector<std::string> args(argv + 1, argv + argc);
  TTranslations translations(args, "BotDorvex", std::cerr);
  TBotOptions options;
  TCommandLine line = BotCommandLine(options);
  if (const auto status = ReadCommandLine(line, args, std::cout, std::cerr)) return *status;
  const std::filesystem::path baseDir = LocateGameData("maps", "BotDorvex");
  std::error_code ec;
  if (!std::filesystem::is_directory(baseDir / "maps", ec)) {
    std::cerr << "BotDorvex: "
              << Filled(Translate("BotMain", "no maps/ folder in %1: run it in the game's folder (game/), "
                                             "which holds the server's maps"),
                        {baseDir.string()})
              << std::endl;
    return Status(TBotExit::BadUse);
  }
  // SIGINT and SIGTERM wake the fleet's wait; the fleet makes every bot leave.
  const int quitFd = CatchQuitSignals();
  std::signal(SIGPIPE, SIG_IGN);
  if (quitFd < 0) {
    std::cerr << "BotDorvex: " << Translate("BotMain", "cannot set up signal handling") << std::endl;
    return Status(TBotExit::Failed);
  }
  TSocketNet net(quitFd);
  TMonotonicClock clock;
  TFleet fleet(options, baseDir, TFleetSystem{net, clock, std::cout, std::cerr});
  return Status(fleet.Run());
}
