// The real ServerDorvex's match channel on loopback under hostile channels.
// Two honest players (127.0.0.1) hold slots, prove their channels and chat
// once a second throughout. Meanwhile, from other loopback addresses, as
// other hosts: slot claims naming the honest slots and ports, a player that
// floods names and chat on its own proven channel, over-long lines, a
// proven channel that never reads, and a crowd of channels from one address.
// The honest channels must stay open and hear every honest message, the
// abusers must be answered as the channel's rules say, and the server must
// live on within its memory.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "protocol/Framer.h"
#include "protocol/MatchCutter.h"
#include "protocol/MatchLimits.h"
#include "protocol/Messages.h"
#include "tests/support/Files.h"
#include "tests/support/HeadlessServer.h"
#include "tests/support/Latency.h"
#include "tests/support/Loopback.h"
#include "tests/support/ProcFigures.h"

namespace {

constexpr int64_t MemoryBoundKb = 100 * 1024;
constexpr int ChannelsPerAddress = 16;
constexpr int HonestSeconds = 8;

int LocalPort(int fd) {
  sockaddr_in local{};
  socklen_t size = sizeof local;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) != 0) return 0;
  return ntohs(local.sin_port);
}

void Put(int fd, const std::string& bytes) { send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT); }

// One end of the channel as a test speaks it: lines cut as our clients cut
// them, and whether the server has closed it.
struct TChannelEnd {
  int Fd = -1;
  TMatchCutter Cutter;
  std::vector<std::string> Lines;
  bool Closed = false;

  // Reads what is there now, waiting at most waitMs for the first bytes.
  void Drain(int waitMs = 0) {
    timeval tv{0, waitMs * 1000};
    setsockopt(Fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    char buffer[8192];
    for (int i = 0; i < 64 && !Closed; ++i) {
      const ssize_t got = recv(Fd, buffer, sizeof buffer, i == 0 && waitMs > 0 ? 0 : MSG_DONTWAIT);
      if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) Closed = true;
      if (got <= 0) break;
      for (std::string& line : Cutter.Feed(std::string_view(buffer, std::size_t(got)))) Lines.push_back(line);
    }
  }
  // Waits up to ms for a line starting with `prefix`, or for the close.
  bool WaitFor(const std::string& prefix, int ms = 3000) {
    const int64_t end = MonotonicUs() + int64_t(ms) * 1000;
    while (MonotonicUs() < end) {
      for (const std::string& line : Lines)
        if (line.starts_with(prefix)) return true;
      if (Closed) return false;
      Drain(50);
    }
    return false;
  }
  int Count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& line : Lines) n += line.starts_with(prefix);
    return n;
  }
  ~TChannelEnd() {
    if (Fd >= 0) close(Fd);
  }
};

// A relay connection with its slot, and its channel once proven.
struct TSeat {
  int Relay = -1;
  int Slot = 0;
  TChannelEnd Channel;
  ~TSeat() {
    if (Relay >= 0) close(Relay);
  }
};

// Takes a slot from `source` and, with a name, proves a channel for it.
bool Sit(TSeat& seat, int port, const std::string& source, const std::string& name, int receiveBuffer = 0) {
  seat.Relay = ConnectLoopback(port, source);
  if (seat.Relay < 0) return false;
  timeval tv{0, 100000};
  setsockopt(seat.Relay, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  TFramer framer(TFramerRole::Client);
  char buffer[512];
  const int64_t end = MonotonicUs() + 5000000;
  while (seat.Slot == 0 && MonotonicUs() < end) {
    const ssize_t got = recv(seat.Relay, buffer, sizeof buffer, 0);
    if (got == 0) return false;
    if (got > 0)
      for (const auto& m : framer.Feed(std::string_view(buffer, std::size_t(got))))
        if (const auto h = ParseHandshake(m)) seat.Slot = h->Slot;
  }
  if (seat.Slot == 0) return false;
  seat.Channel.Fd = ConnectLoopback(port + MatchPortOffset, source, receiveBuffer);
  if (seat.Channel.Fd < 0) return false;
  Put(seat.Channel.Fd, "hello 1 " + std::to_string(seat.Slot) + " " + std::to_string(LocalPort(seat.Relay)) + " " +
                           name + "\n");
  return receiveBuffer > 0 || seat.Channel.WaitFor("welcome ");
}

TEST(MatchChannelAbuse, HostileChannelsLeaveHonestOnesWhole) {
  const TTempDir dir;
  THeadlessServer server;
  ASSERT_TRUE(server.StartServer(DORVEX_SERVER_BIN, dir.Path()));
  const int port = server.FPort;

  TSeat anna, bob;
  ASSERT_TRUE(Sit(anna, port, "127.0.0.1", "Anna"));
  ASSERT_TRUE(Sit(bob, port, "127.0.0.1", "Bob"));

  // Slot claims naming the honest slots: their ports from another address,
  // and wrong ports from the honest address itself.
  for (const auto& [source, portOf] : std::vector<std::pair<std::string, int>>{
           {"127.0.0.3", LocalPort(anna.Relay)}, {"127.0.0.1", LocalPort(anna.Relay) + 1}}) {
    TChannelEnd spoof;
    spoof.Fd = ConnectLoopback(port + MatchPortOffset, source);
    ASSERT_GE(spoof.Fd, 0);
    Put(spoof.Fd, "hello 1 " + std::to_string(anna.Slot) + " " + std::to_string(portOf) + " Anna\n");
    EXPECT_TRUE(spoof.WaitFor("close refused ")) << source;
    spoof.Drain(500);
    EXPECT_TRUE(spoof.Closed) << source;
  }

  // An over-long line, sent before any hello.
  TChannelEnd longLine;
  longLine.Fd = ConnectLoopback(port + MatchPortOffset, "127.0.0.4");
  Put(longLine.Fd, std::string(MatchLineMax + 100, 'x'));
  EXPECT_TRUE(longLine.WaitFor("close overlong "));

  // A crowd from one address: those past the limit are closed at once.
  std::vector<TChannelEnd> crowd(ChannelsPerAddress + 4);
  for (TChannelEnd& c : crowd) c.Fd = ConnectLoopback(port + MatchPortOffset, "127.0.0.5");
  auto crowdClosed = [&crowd] {
    int closed = 0;
    for (TChannelEnd& c : crowd) {
      c.Drain();
      closed += c.Closed;
    }
    return closed;
  };
  // A loaded machine may accept late; the count must settle at the limit's excess.
  for (const int64_t end = MonotonicUs() + 3000000; crowdClosed() < 4 && MonotonicUs() < end;) usleep(20000);
  usleep(300000);
  EXPECT_EQ(crowdClosed(), 4);
  crowd.clear();

  // A proven channel that never reads, and a flooder with its own slot.
  TSeat deaf, flooder;
  ASSERT_TRUE(Sit(deaf, port, "127.0.0.6", "Deaf", 4096));
  ASSERT_TRUE(Sit(flooder, port, "127.0.0.7", "Flood"));
  std::string names, chats;
  for (int i = 0; i < 10; ++i) names += "name Flood" + std::to_string(i) + "\n";
  Put(flooder.Channel.Fd, names);
  EXPECT_TRUE(flooder.Channel.WaitFor("denied name "));
  for (int i = 0; i < 60; ++i) chats += "chat all spam " + std::to_string(i) + "\n";
  Put(flooder.Channel.Fd, chats);
  EXPECT_TRUE(flooder.Channel.WaitFor("close flood "));

  // The honest players talk the whole time, and the never-reader asks for pongs.
  for (int second = 0; second < HonestSeconds; ++second) {
    Put(anna.Channel.Fd, "chat all from Anna " + std::to_string(second) + "\n");
    Put(bob.Channel.Fd, "chat team from Bob " + std::to_string(second) + "\n");
    std::string pings;
    for (int i = 0; i < 15; ++i) pings += "ping " + std::to_string(second * 100 + i) + "\n";
    Put(deaf.Channel.Fd, pings);
    const int64_t until = MonotonicUs() + 1000000;
    while (MonotonicUs() < until) {
      anna.Channel.Drain(20);
      bob.Channel.Drain(20);
    }
  }
  anna.Channel.Drain(300);
  bob.Channel.Drain(300);

  EXPECT_FALSE(anna.Channel.Closed);
  EXPECT_FALSE(bob.Channel.Closed);
  // Every honest message to all reached both; the flooder's chat stopped at its burst.
  EXPECT_EQ(anna.Channel.Count("chat all " + std::to_string(anna.Slot) + " from Anna "), HonestSeconds);
  EXPECT_EQ(bob.Channel.Count("chat all " + std::to_string(anna.Slot) + " from Anna "), HonestSeconds);
  EXPECT_EQ(bob.Channel.Count("chat team " + std::to_string(bob.Slot) + " from Bob "), HonestSeconds);
  EXPECT_LE(anna.Channel.Count("chat all " + std::to_string(flooder.Slot) + " "), 3);
  // The flooder has left the roster; its relay connection plays on.
  EXPECT_GE(anna.Channel.Count("left " + std::to_string(flooder.Slot)), 1);

  EXPECT_TRUE(server.FProcess.Running());
  EXPECT_LT(StatusFigure(server.FProcess.Pid(), "VmHWM"), MemoryBoundKb);
  server.Stop();
}

}  // namespace
