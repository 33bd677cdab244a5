// BotDorvex: bots that join a Dorvex server, each as a client of its own.
// One thread: a poll loop over the bots' sockets and a 100 ms tick.
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "bots/BotOptions.h"
#include "bots/BotSocket.h"
#include "bots/core/BotBrain.h"
#include "bots/core/BotClient.h"
#include "bots/core/NavLibrary.h"
#include "bots/core/TeamBalance.h"
#include "platform/Cp1251.h"
#include "platform/DottedAddress.h"
#include "platform/GameData.h"
#include "platform/Version.h"
#include "platform/QuitSignals.h"
#include "protocol/Framer.h"

namespace {

constexpr int TickMs = 100;
constexpr int ConnectTimeoutMs = 3000;
constexpr int HandshakeWaitMs = 5000;
constexpr int ListenTicks = 10;   // --team auto: a second of the others' lines before choosing
constexpr int LeaveWaitMs = 1000;  // for the server to take the leave lines

// SIGINT and SIGTERM wake the loop; the loop makes every bot leave.
int QuitFd = -1;

bool CatchSignals() {
  QuitFd = CatchQuitSignals();
  signal(SIGPIPE, SIG_IGN);
  return QuitFd >= 0;
}

int64_t NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t{t.tv_sec} * 1000 + t.tv_nsec / 1000000;
}

const char* TeamName(int team) { return team == 1 ? "CounterTerrorists" : "Terrorists"; }

struct TBot {
  int Number = 0;  // 1..count, for the messages
  int Fd = -1;     // -1 once it has gone
  std::unique_ptr<TBotClient> Client;
  TFramer Framer{TFramerRole::Client};
  std::string Pending;  // the part of a message the socket has not taken yet
  bool Announced = false;
};

class TFleet {
public:
  TFleet(const TBotOptions& options, std::filesystem::path baseDir)
      : FOptions(options), FBaseDir(std::move(baseDir)) {}

  int Run();

private:
  bool Connect();
  void Read(TBot& bot);
  void Tick();
  void ChooseTeams();
  void Report(TBot& bot);
  void Drop(TBot& bot, const std::string& why);
  // Every bot that has a slot sends its leave line; then all close.
  void LeaveAll();
  int Live() const;

  TBotOptions FOptions;
  std::filesystem::path FBaseDir;
  TNavLibrary FLibrary;
  std::vector<TBot> FBots;
  bool FHandshakesDone = false;
  int FListenLeft = -1;
  int FRefused = 0;
};

int TFleet::Live() const {
  int live = 0;
  for (const TBot& bot : FBots) live += bot.Fd >= 0;
  return live;
}

bool TFleet::Connect() {
  const std::string server = FormatDottedIPv4(FOptions.Address) + ":" + std::to_string(FOptions.Port);
  for (int i = 1; i <= FOptions.Count; ++i) {
    std::string error;
    const int fd = ConnectTcp(FOptions.Address, FOptions.Port, ConnectTimeoutMs, &error);
    if (fd < 0) {
      if (FBots.empty()) {
        std::cerr << "BotDorvex: cannot connect to " << server << ": " << error
                  << ". Is ServerDorvex running there?" << std::endl;
        return false;
      }
      std::cerr << "BotDorvex: bot " << i << ": cannot connect to " << server << ": " << error << std::endl;
      continue;
    }
    TBot bot;
    bot.Number = i;
    bot.Fd = fd;
    bot.Client = std::make_unique<TBotClient>(FLibrary, FBaseDir, std::make_unique<TBotBrain>(FOptions.Skill),
                                              FOptions.Team);
    FBots.push_back(std::move(bot));
  }
  return true;
}

void TFleet::Drop(TBot& bot, const std::string& why) {
  if (bot.Fd < 0) return;
  if (!why.empty()) std::cerr << "BotDorvex: bot " << bot.Number << ": " << why << std::endl;
  close(bot.Fd);
  bot.Fd = -1;
}

void TFleet::Report(TBot& bot) {
  if (bot.Fd < 0) return;
  TBotClient& client = *bot.Client;
  switch (client.Phase()) {
    case TBotPhase::Refused:
      ++FRefused;
      Drop(bot, "the server has no free slot");
      break;
    case TBotPhase::NoMap: {
      const std::string leave = client.LeaveLine();
      SendMessage(bot.Fd, bot.Pending, leave);
      Drop(bot, "the server plays \"" + Cp1251ToUtf8(client.MapName()) + "\", which is not in " +
                    (FBaseDir / "maps").string());
      break;
    }
    case TBotPhase::Playing:
      if (!bot.Announced) {
        bot.Announced = true;
        std::cout << "bot " << bot.Number << ": slot " << client.Slot() << ", " << TeamName(*client.Team())
                  << ", map " << Cp1251ToUtf8(client.MapName()) << ", skill " << FOptions.Skill << std::endl;
      }
      break;
    default: break;
  }
}

void TFleet::Read(TBot& bot) {
  char buffer[4096];
  for (;;) {
    const ssize_t got = recv(bot.Fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (got > 0) {
      for (const std::string& message : bot.Framer.Feed(std::string_view(buffer, size_t(got)), NowMs())) {
        bot.Client->OnMessage(message);
        Report(bot);
        if (bot.Fd < 0) return;
      }
      continue;
    }
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
    Drop(bot, bot.Client->Slot() ? "the server closed the connection" : "the server closed the connection before it gave a slot");
    return;
  }
}

void TFleet::ChooseTeams() {
  std::vector<TBot*> choosing;
  for (TBot& bot : FBots)
    if (bot.Fd >= 0 && bot.Client->Phase() == TBotPhase::ChoosingTeam) choosing.push_back(&bot);
  if (choosing.empty()) return;
  // Every bot has heard the same lines; the own bots have sent none yet.
  const auto teams = BalanceTeams(choosing.front()->Client->TeamsHeard(), static_cast<int>(choosing.size()));
  for (size_t i = 0; i < choosing.size(); ++i) {
    choosing[i]->Client->ChooseTeam(teams[i]);
    Report(*choosing[i]);
  }
}

void TFleet::Tick() {
  for (TBot& bot : FBots) {
    if (bot.Fd < 0) continue;
    const auto line = bot.Client->Tick();
    if (line && SendMessage(bot.Fd, bot.Pending, *line) == TSendResult::Failed)
      Drop(bot, "the connection failed");
  }
  if (FListenLeft > 0 && --FListenLeft == 0) ChooseTeams();
}

void TFleet::LeaveAll() {
  for (TBot& bot : FBots) {
    if (bot.Fd < 0) continue;
    const std::string leave = bot.Client->LeaveLine();
    if (!leave.empty()) SendMessage(bot.Fd, bot.Pending, leave);
    shutdown(bot.Fd, SHUT_WR);
  }
  // Closing with unread bytes would reset the connection and could lose the
  // leave line: read until the server closes its side, a second at most.
  const int64_t until = NowMs() + LeaveWaitMs;
  while (Live() > 0 && NowMs() < until) {
    std::vector<pollfd> fds;
    for (const TBot& bot : FBots)
      if (bot.Fd >= 0) fds.push_back(pollfd{bot.Fd, POLLIN, 0});
    if (poll(fds.data(), fds.size(), static_cast<int>(std::max<int64_t>(1, until - NowMs()))) <= 0) break;
    for (TBot& bot : FBots) {
      if (bot.Fd < 0) continue;
      char buffer[4096];
      const ssize_t got = recv(bot.Fd, buffer, sizeof buffer, MSG_DONTWAIT);
      if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) Drop(bot, "");
    }
  }
  for (TBot& bot : FBots) Drop(bot, "");
}

int TFleet::Run() {
  if (!Connect()) return 1;
  const int64_t start = NowMs();
  int64_t nextTick = start + TickMs;
  for (;;) {
    if (Live() == 0) {
      if (FRefused > 0 && FRefused == static_cast<int>(FBots.size())) {
        std::cerr << "BotDorvex: the server has no free slot" << std::endl;
        return 3;
      }
      std::cerr << "BotDorvex: no bot is left in the game" << std::endl;
      return 1;
    }
    std::vector<pollfd> fds{pollfd{QuitFd, POLLIN, 0}};
    for (const TBot& bot : FBots)
      if (bot.Fd >= 0) fds.push_back(pollfd{bot.Fd, POLLIN, 0});
    const int64_t now = NowMs();
    const int wait = static_cast<int>(std::max<int64_t>(0, nextTick - now));
    if (poll(fds.data(), fds.size(), wait) < 0 && errno != EINTR) return 1;
    if (fds[0].revents) {
      int joined = 0;
      for (const TBot& bot : FBots) joined += bot.Fd >= 0 && bot.Client->Slot() != 0;
      LeaveAll();
      std::cout << "BotDorvex: " << joined << (joined == 1 ? " bot" : " bots") << " left the game" << std::endl;
      return 0;
    }
    for (TBot& bot : FBots)
      if (bot.Fd >= 0) Read(bot);

    if (NowMs() < nextTick) continue;
    // A late wake-up starts the beat again rather than ticking twice.
    nextTick = NowMs() - nextTick > TickMs ? NowMs() + TickMs : nextTick + TickMs;
    if (!FHandshakesDone) {
      bool waiting = false;
      for (const TBot& bot : FBots) waiting = waiting || (bot.Fd >= 0 && bot.Client->Phase() == TBotPhase::Connecting);
      if (waiting && NowMs() - start < HandshakeWaitMs) continue;
      // A server with ten players already tells a newcomer nothing at all.
      for (TBot& bot : FBots) {
        if (bot.Fd < 0 || bot.Client->Phase() != TBotPhase::Connecting) continue;
        ++FRefused;
        Drop(bot, "the server gave no slot within 5 s: it is full, or not a Dorvex server");
      }
      FHandshakesDone = true;
      if (!FOptions.Team) FListenLeft = ListenTicks;
    }
    Tick();
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto options = ParseBotOptions(std::vector<std::string>(argv + 1, argv + argc), &error);
  if (!options) {
    std::cerr << "BotDorvex: " << error << std::endl;
    return 2;
  }
  if (options->Help) {
    std::cout << BotUsage();
    return 0;
  }
  if (options->Version) {
    std::cout << "BotDorvex " << DorvexVersion() << std::endl;
    return 0;
  }
  const std::filesystem::path baseDir = LocateGameData("maps", "BotDorvex");
  std::error_code ec;
  if (!std::filesystem::is_directory(baseDir / "maps", ec)) {
    std::cerr << "BotDorvex: no maps/ folder in " << baseDir.string()
              << ": run it in the game's folder (game/), which holds the server's maps" << std::endl;
    return 2;
  }
  if (!CatchSignals()) {
    std::cerr << "BotDorvex: cannot set up signal handling" << std::endl;
    return 1;
  }
  TFleet fleet(*options, baseDir);
  return fleet.Run();
}
