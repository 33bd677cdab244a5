// The real BotDorvex against a stand-in server on 127.0.0.1 that listens on
// a game port and on the port above it: the hello names the port the bot's
// relay connection really has, as the server sees it, and a ping over the
// real socket is answered. Only the real program asks the system for its
// port and polls both connections.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "protocol/MatchLines.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Files.h"
#include "tests/support/GameContent.h"
#include "tests/support/Handshake.h"

namespace {

constexpr int WaitMs = 5000;

class TSocket {
public:
  explicit TSocket(int fd = -1) : FFd(fd) {}
  ~TSocket() {
    if (FFd >= 0) close(FFd);
  }
  TSocket(const TSocket&) = delete;
  TSocket& operator=(const TSocket&) = delete;
  TSocket& operator=(TSocket&& other) noexcept {
    std::swap(FFd, other.FFd);
    return *this;
  }
  int Fd() const { return FFd; }

private:
  int FFd;
};

// A listening socket on 127.0.0.1:port (0: any free port); -1 when taken.
int ListenLoopback(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(uint16_t(port));
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 2) != 0) {
    if (fd >= 0) close(fd);
    return -1;
  }
  return fd;
}

int PortOf(int fd, bool peer) {
  sockaddr_in a{};
  socklen_t size = sizeof a;
  const int result = peer ? getpeername(fd, reinterpret_cast<sockaddr*>(&a), &size)
                          : getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
  return result == 0 ? ntohs(a.sin_port) : 0;
}

int AcceptWithin(int listening, int ms) {
  pollfd p{listening, POLLIN, 0};
  if (poll(&p, 1, ms) <= 0) return -1;
  return accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
}

// One line without its LF, read within `ms`; none when it does not come.
std::optional<std::string> ReadLine(int fd, int ms) {
  std::string line;
  const int64_t end = MonotonicUs() + int64_t(ms) * 1000;
  while (MonotonicUs() < end && line.size() < 512) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    char c = 0;
    if (recv(fd, &c, 1, 0) != 1) return std::nullopt;
    if (c == '\n') return line;
    line += c;
  }
  return std::nullopt;
}

TEST(BotChannelProcess, HelloNamesTheRelayConnectionsOwnPortAndAPingIsAnswered) {
  TTempDir dir;
  std::filesystem::copy(content::MapsDir(), dir / "maps");
  // Two free ports side by side; a few tries, as another program may hold
  // the one above.
  TSocket relay, channel;
  for (int tries = 0; tries < 20 && channel.Fd() < 0; ++tries) {
    relay = TSocket(ListenLoopback(0));
    const int port = relay.Fd() >= 0 ? PortOf(relay.Fd(), false) : 0;
    if (port > 0 && port < 65535) channel = TSocket(ListenLoopback(port + 1));
  }
  ASSERT_GE(channel.Fd(), 0) << "no two free ports side by side";

  TChildProcess bots;
  ASSERT_TRUE(bots.Start({DORVEX_BOT_BIN, "--team", "0", "--port", std::to_string(PortOf(relay.Fd(), false))},
                         dir.Path().string(), (dir / "bots.log").string()));
  const TSocket relayed(AcceptWithin(relay.Fd(), WaitMs));
  ASSERT_GE(relayed.Fd(), 0);
  const std::string handshake = Handshake(1, "default.map", 1);
  ASSERT_EQ(send(relayed.Fd(), handshake.data(), handshake.size(), MSG_NOSIGNAL), ssize_t(handshake.size()));

  const TSocket match(AcceptWithin(channel.Fd(), WaitMs));
  ASSERT_GE(match.Fd(), 0) << ReadFile(dir / "bots.log");
  const auto hello = ReadLine(match.Fd(), WaitMs);
  ASSERT_TRUE(hello);
  const auto line = ParseMatchClientLine(*hello);
  ASSERT_TRUE(line && std::holds_alternative<THelloLine>(*line)) << *hello;
  EXPECT_EQ(std::get<THelloLine>(*line).Slot, 1);
  EXPECT_EQ(std::get<THelloLine>(*line).RelayPort, PortOf(relayed.Fd(), true));

  // A ping is answered once the hello is welcomed, as the server always does first.
  const std::string ping = "welcome 1 1 Bot\nping 4242\n";
  ASSERT_EQ(send(match.Fd(), ping.data(), ping.size(), MSG_NOSIGNAL), ssize_t(ping.size()));
  EXPECT_EQ(ReadLine(match.Fd(), WaitMs), "pong 4242");

  bots.Terminate();
  ASSERT_TRUE(bots.WaitForExit(WaitMs));
  EXPECT_TRUE(WIFEXITED(bots.Status()) && WEXITSTATUS(bots.Status()) == 0) << ReadFile(dir / "bots.log");
  EXPECT_EQ(ReadFile(dir / "bots.log").find("match channel"), std::string::npos) << ReadFile(dir / "bots.log");
}

}  // namespace
