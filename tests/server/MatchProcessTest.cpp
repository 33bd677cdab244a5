// The real ServerDorvex's match channel, headless, on the game port + 1 of a
// port of its own choosing, with clients on loopback.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/Files.h"
#include "tests/support/Handshake.h"
#include "tests/support/HeadlessServer.h"
#include "tests/support/Loopback.h"
#include "tests/support/MapBuilder.h"
#include "tests/support/TestClient.h"

namespace {

constexpr int WaitMs = THeadlessServer::WaitMs;

int LocalPort(int fd) {
  sockaddr_in a{};
  socklen_t length = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
  return ntohs(a.sin_port);
}

// A socket listening on every IPv4 address at `port`, or -1.
int HoldPort(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_ANY);
  a.sin_port = htons(uint16_t(port));
  if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && listen(fd, 1) == 0) return fd;
  if (fd >= 0) close(fd);
  return -1;
}

// A blocking loopback connection read line by line.
class TLineReader {
public:
  explicit TLineReader(int fd) : FFd(fd) {
    timeval limit{0, 100000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  }
  ~TLineReader() {
    if (FFd >= 0) close(FFd);
  }
  TLineReader(const TLineReader&) = delete;
  TLineReader& operator=(const TLineReader&) = delete;

  int Fd() const { return FFd; }
  void Send(const std::string& bytes) { send(FFd, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
  // The next line without its LF; empty on a close or after WaitMs.
  std::string Line() {
    const int64_t end = MonotonicUs() + int64_t(WaitMs) * 1000;
    for (auto at = FIn.find('\n'); at == std::string::npos; at = FIn.find('\n')) {
      if (MonotonicUs() >= end || !Receive()) return {};
    }
    const auto at = FIn.find('\n');
    std::string line = FIn.substr(0, at);
    FIn.erase(0, at + 1);
    return line;
  }
  // True once the server has closed, within WaitMs; what comes meanwhile is dropped.
  bool WaitClosed() {
    const int64_t end = MonotonicUs() + int64_t(WaitMs) * 1000;
    while (MonotonicUs() < end)
      if (!Receive()) return FClosed;
    return false;
  }

private:
  // False once closed, or after a wait with nothing.
  bool Receive() {
    char buffer[4096];
    const ssize_t got = recv(FFd, buffer, sizeof buffer, 0);
    if (got > 0) {
      FIn.append(buffer, std::size_t(got));
      return true;
    }
    if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
      FClosed = true;
      return false;
    }
    return true;
  }

  int FFd;
  std::string FIn;
  bool FClosed = false;
};

class MatchProcess : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    WriteServerMaps(Base());
  }
  std::filesystem::path Base() const { return FDir.path().toStdString(); }

  // The server on a port of its choosing, tried again while another program
  // happens to hold that port + 1. A fresh one each time: a log file used
  // again could show the last run's lines before the new run empties it.
  void Start(const std::vector<std::string>& extra = {}) {
    for (int attempt = 0; attempt < 5; ++attempt) {
      FServer = std::make_unique<THeadlessServer>();
      ASSERT_TRUE(FServer->StartServer(DORVEX_SERVER_BIN, Base(), extra));
      FMatchPort = FServer->FPort + 1;
      if (FServer->WaitForLog("match channel ") == "match channel on port " + std::to_string(FMatchPort)) return;
    }
    FAIL() << "the match channel never listened";
  }

  // A relay connection told its slot, and a channel welcomed for it.
  void Join(int slot, const std::string& name, const std::string& map = "default.map") {
    FRelays.push_back(std::make_unique<TLineReader>(ConnectLoopback(FServer->FPort)));
    const std::string handshake = Handshake(slot, map, slot);
    std::string heard(handshake.size(), '\0');
    ASSERT_EQ(recv(FRelays.back()->Fd(), heard.data(), heard.size(), MSG_WAITALL), ssize_t(heard.size()));
    ASSERT_EQ(heard, handshake);
    FChannels.push_back(std::make_unique<TLineReader>(ConnectLoopback(FMatchPort)));
    FChannels.back()->Send("hello 1 " + std::to_string(slot) + " " + std::to_string(LocalPort(FRelays.back()->Fd())) +
                           " " + name + "\n");
    ASSERT_EQ(FChannels.back()->Line(), "welcome 1 " + std::to_string(slot) + " " + name);
  }

  QTemporaryDir FDir;
  std::unique_ptr<THeadlessServer> FServer;
  int FMatchPort = 0;
  std::vector<std::unique_ptr<TLineReader>> FRelays, FChannels;
};

TEST_F(MatchProcess, LogsTheNamesAndClosesAChannelWithItsRelayConnection) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(Join(1, "Анна"));
  EXPECT_EQ(FServer->WaitForLog("name "), "name 1 Анна");
  ASSERT_NO_FATAL_FAILURE(Join(2, "Борис"));
  EXPECT_EQ(FServer->WaitForLog("name "), "name 2 Борис");

  // Anna's program ends: her channel goes with her relay connection, and Boris hears she left.
  FRelays[0].reset();
  EXPECT_TRUE(FChannels[0]->WaitClosed());
  std::string line;
  for (int i = 0; i < 20 && !line.starts_with("left "); ++i) line = FChannels[1]->Line();
  EXPECT_EQ(line, "left 1");
}

// The round's rules and first map as the command line gives them, in the
// round line every welcome is followed by.
TEST_F(MatchProcess, TheCommandLineSetsTheRoundsRules) {
  struct TCase {
    std::vector<std::string> Options;
    std::string Map;
    std::string Rules;  // score limit, time limit in s
  };
  const TCase cases[] = {
      {{}, "default.map", "20 0"},
      {{"--score-limit", "7", "--time-limit", "2", "--map", "arena.map"}, "arena.map", "7 120"},
      {{"--score-limit", "0", "--time-limit", "1440"}, "default.map", "0 86400"},
  };
  for (const TCase& c : cases) {
    FRelays.clear();
    FChannels.clear();
    ASSERT_NO_FATAL_FAILURE(Start(c.Options));
    ASSERT_NO_FATAL_FAILURE(Join(1, "Anna", c.Map));
    const std::string round = FChannels[0]->Line();
    EXPECT_TRUE(round.starts_with("round running 0 0 " + c.Rules + " ")) << round;
    EXPECT_TRUE(round.ends_with(" " + c.Map)) << round;
  }
}

// Another program on the port + 1 costs the channel only: the log says so
// and the relay plays on.
TEST_F(MatchProcess, APortPlusOneHeldElsewhereCostsOnlyTheChannel) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    const int probe = HoldPort(0);
    ASSERT_GE(probe, 0);
    const int port = LocalPort(probe);
    close(probe);
    if (port >= 65535) continue;
    const int holder = HoldPort(port + 1);
    if (holder < 0) continue;
    FServer = std::make_unique<THeadlessServer>();
    const bool started = FServer->Start(
        {DORVEX_SERVER_BIN, "--headless", "--port", std::to_string(port), "--no-discovery"}, Base());
    const std::string line = started ? FServer->WaitForLog("match channel ") : std::string();
    close(holder);
    if (!started) continue;  // the port itself was taken meanwhile
    EXPECT_TRUE(line.starts_with("match channel off: cannot listen on port " + std::to_string(port + 1) + ": "))
        << line;
    TTestClient player(FServer->FPort);
    EXPECT_EQ(player.Next(), Handshake(1, "default.map", 1));
    return;
  }
  FAIL() << "no free pair of ports";
}

}  // namespace
