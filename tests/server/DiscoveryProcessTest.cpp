// The real ServerDorvex answering LAN searches on UDP port 7771. Queries go to
// 127.0.0.1 only, never to a broadcast address. Every server on the host
// shares the port, so these tests hold the CTest lock "udp7771". The flood
// speaks from other loopback addresses (127.0.0.2, ...), as other hosts
// would, and the honest lobby from 127.0.0.1.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "protocol/Discovery.h"
#include "server/ListeningLine.h"
#include "tests/support/Files.h"
#include "tests/support/Handshake.h"
#include "tests/support/HeadlessServer.h"
#include "tests/support/MapBuilder.h"
#include "tests/support/TestClient.h"

namespace {

constexpr int WaitMs = THeadlessServer::WaitMs;

sockaddr_in Loopback(uint16_t port, uint32_t address = INADDR_LOOPBACK) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(address);
  a.sin_port = htons(port);
  return a;
}

// Many loopback hosts asking 127.0.0.1:7771 as fast as they are let, each
// from a socket bound to its own address, on a thread of its own until
// Stop() or its time is up. Counts the answers they get.
class TFlood {
public:
  // `sources` addresses from 127.0.0.2 on (past 127.0.0.255 into 127.0.1.x),
  // each asking `perSecond` times a second.
  TFlood(int sources, int perSecond) : FPerSecond(perSecond) {
    for (int i = 0; i < sources; ++i) {
      const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      const uint32_t address = (i < 254) ? 0x7F000002 + uint32_t(i) : 0x7F000101 + uint32_t(i - 254);
      const sockaddr_in from = Loopback(0, address);
      if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&from), sizeof from) != 0) {
        if (fd >= 0) close(fd);
        continue;
      }
      FSockets.push_back(fd);
    }
  }
  ~TFlood() {
    Stop();
    for (int fd : FSockets) close(fd);
  }
  std::size_t Sources() const { return FSockets.size(); }

  void Start(int maxSeconds) {
    FThread = std::thread([this, maxSeconds] { Run(maxSeconds); });
  }
  // Stops and returns the answers the flood got.
  int Stop() {
    FStop = true;
    if (FThread.joinable()) FThread.join();
    return FAnswers;
  }

private:
  void Run(int maxSeconds) {
    using Clock = std::chrono::steady_clock;
    const std::string query = BuildDiscoveryQuery({0xF100D});
    const sockaddr_in to = Loopback(DiscoveryPort);
    const auto end = Clock::now() + std::chrono::seconds(maxSeconds);
    const auto round = std::chrono::microseconds(1000000 / FPerSecond);
    for (auto next = Clock::now(); !FStop && Clock::now() < end; next += round) {
      for (int fd : FSockets) {
        sendto(fd, query.data(), query.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        char buffer[512];
        while (recv(fd, buffer, sizeof buffer, 0) > 0) ++FAnswers;
      }
      std::this_thread::sleep_until(next + round);
    }
  }

  int FPerSecond;
  std::vector<int> FSockets;
  std::thread FThread;
  std::atomic<bool> FStop = false;
  std::atomic<int> FAnswers = 0;
};

// A lobby's side of the search, on loopback.
class TSearcher {
public:
  TSearcher() {
    FFd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const sockaddr_in any = Loopback(0);
    if (FFd >= 0 && bind(FFd, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0) {
      close(FFd);
      FFd = -1;
    }
  }
  ~TSearcher() {
    if (FFd >= 0) close(FFd);
  }
  bool Valid() const { return FFd >= 0; }

  // Sends a query to 127.0.0.1:7771, again after each `waitMs` without an
  // answer carrying its nonce, `tries` times in all.
  std::optional<TDiscoveryAnswer> Ask(uint32_t nonce, int tries = 5, int waitMs = 300,
                                      uint8_t version = DiscoveryVersion) {
    const std::string query = BuildDiscoveryQuery({nonce, version});
    const sockaddr_in to = Loopback(DiscoveryPort);
    for (int t = 0; t < tries; ++t) {
      sendto(FFd, query.data(), query.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
      pollfd p{FFd, POLLIN, 0};
      while (poll(&p, 1, waitMs) == 1) {
        char buffer[512];
        const ssize_t got = recv(FFd, buffer, sizeof buffer, 0);
        if (got < 0) break;
        const auto answer = ParseDiscoveryAnswer(std::string_view(buffer, std::size_t(got)));
        if (answer && answer->Nonce == nonce) return answer;
      }
    }
    return std::nullopt;
  }

private:
  int FFd = -1;
};

std::string Dotted(uint32_t hostOrder) {
  in_addr a{htonl(hostOrder)};
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &a, text, sizeof text);
  return text;
}

class DiscoveryProcess : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    WriteServerMaps(Base());
    ASSERT_TRUE(FSearcher.Valid());
    // A server outside the tests (a game being hosted here) would answer
    // in place of ours: nothing to learn then.
    if (FSearcher.Ask(0xFFFFFFFF, 1, 200)) GTEST_SKIP() << "another server answers on UDP port 7771 here";
  }
  std::filesystem::path Base() const { return FDir.path().toStdString(); }
  void Start(THeadlessServer& server, bool discovery, const std::vector<std::string>& extra = {}) {
    server.FDiscovery = discovery;
    ASSERT_TRUE(server.StartServer(DORVEX_SERVER_BIN, Base(), extra));
  }

  QTemporaryDir FDir;
  TSearcher FSearcher;
};

TEST_F(DiscoveryProcess, AnswersWithItsAddressPortMapAndPlayerCount) {
  THeadlessServer server;
  Start(server, true, {"--map", "arena.map"});
  const bool channel = server.WaitForLog("match channel ") == "match channel on port " + std::to_string(server.FPort + 1);
  const auto answer = FSearcher.Ask(0x5EA4C401);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->Port, server.FPort);  // the TCP port, not 7771
  EXPECT_EQ(answer->MapName, "arena.map");
  EXPECT_EQ(answer->Players, 0);
  EXPECT_EQ(Dotted(answer->Address), server.FAddress);
  EXPECT_EQ(answer->Version, DiscoveryVersion);

  // Asked in version 2, it tells the match channel's port too (0 had another
  // program held it).
  const auto second = FSearcher.Ask(0x5EA4C403, 5, 300, DiscoveryVersionMatchPort);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->Version, DiscoveryVersionMatchPort);
  EXPECT_EQ(second->Port, server.FPort);
  EXPECT_EQ(second->MatchPort, channel ? server.FPort + 1 : 0);

  TTestClient player(server.FPort);
  ASSERT_EQ(player.Next(), Handshake(1, "arena.map", 1));
  const auto later = FSearcher.Ask(0x5EA4C402);
  ASSERT_TRUE(later);
  EXPECT_EQ(later->Players, 1);
}

// Two servers on one host both bind the port (so both hear a broadcast); a
// query sent to one address reaches only one of them, so the second is seen
// once the first has gone. --no-discovery keeps a server quiet.
TEST_F(DiscoveryProcess, ServersShareThePortAndNoDiscoveryStaysQuiet) {
  THeadlessServer first, second, quiet;
  Start(first, true);
  Start(second, true);
  Start(quiet, false);
  const auto answer = FSearcher.Ask(1);
  ASSERT_TRUE(answer);
  EXPECT_TRUE(answer->Port == first.FPort || answer->Port == second.FPort) << answer->Port;

  THeadlessServer& answered = answer->Port == first.FPort ? first : second;
  THeadlessServer& other = answer->Port == first.FPort ? second : first;
  answered.Stop();
  const auto fromOther = FSearcher.Ask(2);
  ASSERT_TRUE(fromOther) << "the second server did not bind the shared port";
  EXPECT_EQ(fromOther->Port, other.FPort);

  other.Stop();
  EXPECT_FALSE(FSearcher.Ask(3, 2, 300));
}

// More sources than the table once held, each asking faster than its share,
// about 1,800 queries a second in all: a lobby that comes along still gets
// its answer, and the flood gets no more than the server-wide rate.
TEST_F(DiscoveryProcess, AFloodFromManyAddressesLeavesRoomForALobby) {
  constexpr int Sources = 300;
  constexpr int FloodSeconds = 5;
  TFlood flood(Sources, 6);
  if (flood.Sources() < std::size_t(Sources)) GTEST_SKIP() << "cannot bind enough loopback addresses here";
  THeadlessServer server;
  Start(server, true);
  const auto started = std::chrono::steady_clock::now();
  flood.Start(FloodSeconds + 5);  // a bound in case the test stops short
  // Long enough for every source to be heard and to have spent its burst.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  int answered = 0;
  for (uint32_t nonce = 1; nonce <= 8; ++nonce) answered += FSearcher.Ask(0x10BB0000 + nonce, 1, 300).has_value();
  const auto rest = std::chrono::seconds(FloodSeconds) - (std::chrono::steady_clock::now() - started);
  if (rest > rest.zero()) std::this_thread::sleep_for(rest);
  const int flooded = flood.Stop();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_GE(answered, 1) << "the lobby was starved";
  // 64 at once and 64 a second after, with a second's slack for the clocks.
  EXPECT_LE(flooded + answered, 64 + 64 * (seconds + 1)) << seconds << " s";
  EXPECT_GT(flooded, 0);
}

// Another program holding 7771 without sharing it costs the answering only.
TEST_F(DiscoveryProcess, APortHeldElsewhereCostsOnlyTheAnswering) {
  const int holder = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(holder, 0);
  sockaddr_in any{};
  any.sin_family = AF_INET;
  any.sin_addr.s_addr = htonl(INADDR_ANY);
  any.sin_port = htons(DiscoveryPort);
  if (bind(holder, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0) {
    close(holder);
    GTEST_SKIP() << "UDP port 7771 is in use on this host";
  }

  TChildProcess server;
  const std::string log = (Base() / "server.log").string();
  ASSERT_TRUE(server.Start({DORVEX_SERVER_BIN, "--headless", "--port", "0"}, Base().string(), log));
  int refusals = 0;
  std::optional<TListening> listening;
  server.WaitForLog(
      [&](const std::string& line) {
        refusals += line.starts_with("ServerDorvex: not answering LAN searches: cannot bind UDP port 7771");
        if (!listening) listening = ParseListeningLine(line);
        return refusals > 0 && listening;
      },
      WaitMs);
  close(holder);
  EXPECT_EQ(refusals, 1);
  ASSERT_TRUE(listening);
  TTestClient player(listening->Port);
  EXPECT_EQ(player.Next(), Handshake(1, "default.map", 1));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
