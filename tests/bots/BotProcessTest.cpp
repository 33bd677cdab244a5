// BotDorvex against the real ServerDorvex --headless, on loopback: bots join,
// balance the teams against a player already there, play by the rules, and
// leave with their leave lines; no server and a full server each give a
// clear message and exit status.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "protocol/Framer.h"
#include "protocol/Messages.h"
#include "protocol/StateLine.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Files.h"
#include "tests/support/GameContent.h"
#include "tests/support/HeadlessServer.h"
#include "tests/support/Loopback.h"

namespace {

constexpr int WaitMs = THeadlessServer::WaitMs;

// A player of our own on a plain socket: reads what the relay sends it and
// speaks for its slot when asked.
class TObserver {
public:
  explicit TObserver(int port) : FFd(ConnectLoopback(port)) {}
  ~TObserver() {
    if (FFd >= 0) close(FFd);
  }
  bool Connected() const { return FFd >= 0; }

  // Messages that arrive within `ms`; with `first`, only until one has.
  std::vector<std::string> Read(int ms, bool first = false) {
    std::vector<std::string> messages;
    timeval limit{0, 20000};
    setsockopt(FFd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    const int64_t end = MonotonicUs() + int64_t(ms) * 1000;
    char buffer[4096];
    while (MonotonicUs() < end && !(first && !messages.empty())) {
      const ssize_t got = recv(FFd, buffer, sizeof buffer, 0);
      if (got == 0) break;
      if (got < 0) continue;
      for (auto& m : FFramer.Feed(std::string_view(buffer, size_t(got)), MonotonicUs() / 1000))
        messages.push_back(std::move(m));
    }
    return messages;
  }
  void Send(const std::string& message) { ASSERT_EQ(send(FFd, message.data(), message.size(), MSG_NOSIGNAL), ssize_t(message.size())); }

private:
  int FFd;
  TFramer FFramer{TFramerRole::Client};
};

class BotProcess : public testing::Test {
protected:
  void SetUp() override {
    std::filesystem::copy(content::MapsDir(), FDir / "maps");
    ASSERT_TRUE(FServer.StartServer(DORVEX_SERVER_BIN, FDir.Path()));
  }

  bool StartBots(const std::vector<std::string>& args) {
    std::vector<std::string> argv{DORVEX_BOT_BIN};
    argv.insert(argv.end(), args.begin(), args.end());
    return FBots.Start(argv, FDir.Path().string(), (FDir / "bots.log").string());
  }

  int ExitCode() {
    EXPECT_TRUE(FBots.WaitForExit(WaitMs));
    return WIFEXITED(FBots.Status()) ? WEXITSTATUS(FBots.Status()) : -1;
  }

  std::string Port() const { return std::to_string(FServer.FPort); }

  TTempDir FDir;
  THeadlessServer FServer;
  TChildProcess FBots;
};

// A player of team 0 is in the game; three bots with --team auto join it,
// two against it and one beside it, and play until told to stop.
TEST_F(BotProcess, BotsJoinBalancedPlayByTheRulesAndLeave) {
  TObserver player(FServer.FPort);
  ASSERT_TRUE(player.Connected());
  const auto handshake = ParseHandshake(player.Read(WaitMs, true).at(0));
  ASSERT_TRUE(handshake && handshake->Slot == 1);

  ASSERT_TRUE(StartBots({"--count", "3", "--port", Port(), "--skill", "3"}));
  // The player stands still at home, saying so ten times a second, while
  // the bots listen and then play.
  std::map<int, std::vector<TStateLine>> lines;
  for (int tick = 0; tick < 40; ++tick) {
    player.Send(BuildStateLine(TStateLine{1, 0, 0, 3 /* right */, 0, 0, 0, 100}));
    for (const std::string& m : player.Read(100)) {
      const auto line = ParseStateLine(m);
      ASSERT_TRUE(line) << m;
      lines[line->Slot].push_back(*line);
    }
  }
  ASSERT_EQ(lines.size(), 3u);
  std::map<int, int> teams;
  for (const auto& [slot, seen] : lines) {
    SCOPED_TRACE("slot " + std::to_string(slot));
    EXPECT_GE(slot, 2);
    EXPECT_GT(seen.size(), 10u);
    std::set<std::pair<int, int>> places;
    for (const TStateLine& l : seen) {
      EXPECT_TRUE(l.X % 10 == 0 && l.Y % 10 == 0 && l.X >= 0 && l.X <= 730 && l.Y >= 0 && l.Y <= 590);
      EXPECT_EQ(l.Team, seen.front().Team);
      places.insert({l.X, l.Y});
    }
    EXPECT_GT(places.size(), 5u) << "did not move";
    ++teams[seen.front().Team];
  }
  EXPECT_EQ(teams[1], 2) << "the side with the player should get one bot, the other two";

  FBots.Terminate();
  EXPECT_EQ(ExitCode(), 0);
  std::set<std::string> leaves;
  const int64_t end = MonotonicUs() + 2000000;
  while (leaves.size() < 3 && MonotonicUs() < end) {
    for (const std::string& l : FServer.FProcess.NewLogLines())
      if (l.rfind("leave slot ", 0) == 0) leaves.insert(l);
    SleepMs(20);
  }
  EXPECT_EQ(leaves, (std::set<std::string>{"leave slot 2", "leave slot 3", "leave slot 4"}));
}

TEST_F(BotProcess, NoServerIsACleanFailure) {
  FServer.Stop();
  ASSERT_TRUE(StartBots({"--port", Port()}));
  EXPECT_EQ(ExitCode(), 1);
  EXPECT_NE(ReadFile(FDir / "bots.log").find("cannot connect"), std::string::npos);
}

TEST_F(BotProcess, AFullServerIsACleanFailure) {
  std::vector<std::unique_ptr<TObserver>> players;
  for (int i = 0; i < 10; ++i) {
    players.push_back(std::make_unique<TObserver>(FServer.FPort));
    ASSERT_FALSE(players.back()->Read(WaitMs, true).empty());
  }
  // The relay tells each newcomer slot 0 at once, so the bots give up at
  // once rather than after their 5 s wait for a handshake.
  const int64_t start = MonotonicUs();
  ASSERT_TRUE(StartBots({"--count", "2", "--port", Port(), "--team", "1"}));
  EXPECT_TRUE(FBots.WaitForExit(2 * WaitMs));
  EXPECT_LT(MonotonicUs() - start, 2000000) << "the bots waited for a handshake";
  EXPECT_EQ(ExitCode(), 3);
  const std::string log = ReadFile(FDir / "bots.log");
  EXPECT_NE(log.find("the server is full"), std::string::npos) << log;
}

}  // namespace
