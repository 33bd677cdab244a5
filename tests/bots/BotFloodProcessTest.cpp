// The real BotDorvex against a server on 127.0.0.1 that gives it a slot and
// then never stops sending: SIGTERM still makes it leave at once, with
// status 0. Only the real program has the signal, the poll and the socket
// reads this depends on.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>

#include "protocol/StateLine.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Files.h"
#include "tests/support/GameContent.h"
#include "tests/support/Handshake.h"

namespace {

// Accepts one connection, gives it slot 1, then floods it with another
// player's lines until stopped, for at most MaxBytes or MaxMs.
class TFloodServer {
public:
  static constexpr int64_t MaxBytes = 256 << 20;
  static constexpr int64_t MaxMs = 15000;

  TFloodServer() {
    FListen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    if (bind(FListen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(FListen, 1) != 0 ||
        getsockname(FListen, reinterpret_cast<sockaddr*>(&a), &size) != 0)
      return;
    FPort = ntohs(a.sin_port);
    FThread = std::thread([this] { Serve(); });
  }
  ~TFloodServer() {
    FStop = true;
    if (FThread.joinable()) FThread.join();
    close(FListen);
  }
  int Port() const { return FPort; }
  int64_t Sent() const { return FSent; }

private:
  void Serve() {
    const int64_t end = MonotonicUs() + MaxMs * 1000;
    int fd = -1;
    while (fd < 0 && !FStop && MonotonicUs() < end) {
      pollfd p{FListen, POLLIN, 0};
      if (poll(&p, 1, 50) > 0) fd = accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    }
    if (fd < 0) return;
    std::string bytes = Handshake(1, "default.map", 2);
    std::string flood;
    while (flood.size() < 64 * 1024) flood += BuildStateLine(TStateLine{2, 100, 100, 1, 0, 1, 0, 100});
    std::size_t at = 0;
    while (!FStop && FSent < MaxBytes && MonotonicUs() < end) {
      if (at == bytes.size()) {
        bytes = flood;
        at = 0;
      }
      pollfd p{fd, POLLOUT, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      const ssize_t sent = send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
      if (sent <= 0) break;
      at += std::size_t(sent);
      FSent += sent;
    }
    close(fd);
  }

  int FListen = -1;
  int FPort = 0;
  std::atomic<bool> FStop{false};
  std::atomic<int64_t> FSent{0};
  std::thread FThread;
};

TEST(BotFlood, SigtermDuringAFloodLeavesAtOnce) {
  TTempDir dir;
  std::filesystem::copy(content::MapsDir(), dir / "maps");
  TFloodServer server;
  ASSERT_NE(server.Port(), 0);
  TChildProcess bots;
  ASSERT_TRUE(bots.Start({DORVEX_BOT_BIN, "--team", "0", "--port", std::to_string(server.Port())},
                         dir.Path().string(), (dir / "bots.log").string()));
  ASSERT_NE(bots.WaitForLog("bot 1: slot 1", 5000), "");
  // Well into the flood: more than a megabyte sent and still sending.
  const int64_t end = MonotonicUs() + 5000000;
  while (server.Sent() < (1 << 20) && MonotonicUs() < end) SleepMs(20);
  ASSERT_GE(server.Sent(), 1 << 20);

  bots.Terminate();
  // The leave wait is a second at most; the flood would last far longer.
  ASSERT_TRUE(bots.WaitForExit(2000)) << "still reading the flood";
  EXPECT_TRUE(WIFEXITED(bots.Status()) && WEXITSTATUS(bots.Status()) == 0) << ReadFile(dir / "bots.log");
  EXPECT_NE(ReadFile(dir / "bots.log").find("BotDorvex: 1 bot left the game"), std::string::npos);
  EXPECT_LT(server.Sent(), TFloodServer::MaxBytes);
}

}  // namespace
