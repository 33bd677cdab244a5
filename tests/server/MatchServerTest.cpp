// The match channel's socket shell in this process, with the relay's shell
// and core beside it as the server links them: real sockets on 127.0.0.1
// and the event loop turning.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "server/MatchLink.h"
#include "server/MatchRoster.h"
#include "server/MatchServer.h"
#include "server/RelayCore.h"
#include "server/RelayServer.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Handshake.h"
#include "tests/support/Loopback.h"
#include "tests/support/SpinUntil.h"

namespace {

constexpr int WaitMs = 5000;


int LocalPort(int fd) {
  sockaddr_in a{};
  socklen_t length = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
  return ntohs(a.sin_port);
}

// One end of a loopback connection, read without blocking while the loop turns.
class TPeer {
public:
  explicit TPeer(int fd) : FFd(fd) {}
  ~TPeer() {
    if (FFd >= 0) close(FFd);
  }
  TPeer(const TPeer&) = delete;
  TPeer& operator=(const TPeer&) = delete;

  bool Valid() const { return FFd >= 0; }
  int Fd() const { return FFd; }
  void Send(const std::string& bytes) { send(FFd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT); }

  // Takes what has arrived; notes a close or a reset.
  void Pump() {
    char buffer[4096];
    for (int i = 0; i < 64 && !FClosed; ++i) {
      const ssize_t got = recv(FFd, buffer, sizeof buffer, MSG_DONTWAIT);
      if (got > 0) {
        FIn.append(buffer, std::size_t(got));
        continue;
      }
      if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) FClosed = true;
      return;
    }
  }
  // The next whole line without its LF, or empty when none comes within `ms`.
  std::string Line(int ms = WaitMs) {
    std::string line;
    SpinUntil(
        [&] {
          Pump();
          const auto end = FIn.find('\n');
          if (end == std::string::npos) return FClosed;
          line = FIn.substr(0, end);
          FIn.erase(0, end + 1);
          return true;
        },
        ms);
    return line;
  }
  // The next line that starts with `prefix`, the others skipped.
  std::string LineStarting(const std::string& prefix) {
    for (int i = 0; i < 100; ++i) {
      const std::string line = Line();
      if (line.empty() || line.starts_with(prefix)) return line;
    }
    return {};
  }
  bool WaitClosed(int ms = WaitMs) {
    return SpinUntil(
        [&] {
          Pump();
          FIn.clear();
          return FClosed;
        },
        ms);
  }
  bool Closed() const { return FClosed; }
  void Discard() { FIn.clear(); }

private:
  int FFd;
  std::string FIn;
  bool FClosed = false;
};

// The relay and the match channel as ServerDorvex links them, each on a port
// of the system's choosing.
class MatchShell : public ::testing::Test {
protected:
  void StartWith(TMatchServerLimits limits) {
    FMatch = std::make_unique<TMatchServer>(FRoster, limits);
    LinkMatchToRelay(*FMatch, FRelay, FCore);
    FRelay.FOnLog = [this](const std::string& line) { FLog.push_back(line); };
    FMatch->FOnLog = [this](const std::string& line) { FLog.push_back(line); };
    ASSERT_TRUE(FRelay.Listen(0, nullptr));
    QString error;
    ASSERT_TRUE(FMatch->Listen(0, &error)) << error.toStdString();
  }

  // A relay connection that has been told its slot.
  std::unique_ptr<TPeer> JoinRelay(int slot, int count) {
    auto peer = std::make_unique<TPeer>(ConnectLoopback(FRelay.Port()));
    const std::string expected = Handshake(slot, "default.map", count);
    std::string heard;
    SpinUntil([&] {
      char buffer[512];
      const ssize_t got = recv(peer->Fd(), buffer, sizeof buffer, MSG_DONTWAIT);
      if (got > 0) heard.append(buffer, std::size_t(got));
      return heard.size() >= expected.size();
    });
    EXPECT_EQ(heard, expected);
    return peer;
  }

  std::unique_ptr<TPeer> OpenChannel(const std::string& source = {}, int receiveBuffer = 0) {
    return std::make_unique<TPeer>(ConnectLoopback(FMatch->Port(), source, receiveBuffer));
  }

  // A channel welcomed for the relay connection on the slot.
  std::unique_ptr<TPeer> Welcomed(const TPeer& relay, int slot, const std::string& name, int receiveBuffer = 0) {
    auto channel = OpenChannel({}, receiveBuffer);
    channel->Send(Hello(slot, LocalPort(relay.Fd()), name));
    if (receiveBuffer == 0) {
      EXPECT_EQ(channel->Line(), "welcome 1 " + std::to_string(slot) + " " + name);
    }
    return channel;
  }

  // Ten players on the relay. Slot 1's channel, named `first`, is proven
  // but has a small receive buffer and reads nothing yet; slots 2..10 talk.
  struct TTable {
    std::vector<std::unique_ptr<TPeer>> Relays, Talkers;
    std::unique_ptr<TPeer> First;
  };
  TTable SeatTen(const std::string& first) {
    TTable table;
    for (int slot = 1; slot <= 10; ++slot) table.Relays.push_back(JoinRelay(slot, slot));
    table.First = Welcomed(*table.Relays[0], 1, first, 4096);
    EXPECT_TRUE(SpinUntil([&] { return FRoster.NameOf(1).has_value(); }));
    for (int slot = 2; slot <= 10; ++slot)
      table.Talkers.push_back(Welcomed(*table.Relays[std::size_t(slot - 1)], slot, "Talker " + std::to_string(slot)));
    return table;
  }

  static std::string Hello(int slot, int port, const std::string& name) {
    return "hello 1 " + std::to_string(slot) + " " + std::to_string(port) + " " + name + "\n";
  }

  bool Logged(const std::string& line) const { return std::find(FLog.begin(), FLog.end(), line) != FLog.end(); }

  TRelayCore FCore;
  TRelayServer FRelay{FCore};
  TMatchRoster FRoster;
  std::unique_ptr<TMatchServer> FMatch;
  std::vector<std::string> FLog;
};

// Only the program that holds the relay connection speaks for its slot: the
// hello must name the slot and the relay connection's own port.
TEST_F(MatchShell, WelcomesTheRelayHoldersHelloAndClosesSpoofs) {
  StartWith({});
  auto anna = JoinRelay(1, 1);
  auto boris = JoinRelay(2, 2);
  auto annaChannel = Welcomed(*anna, 1, "Anna");
  EXPECT_TRUE(SpinUntil([&] { return Logged("name 1 Anna"); }));

  struct TSpoof {
    const char* What;
    std::string Hello;
  };
  const TSpoof spoofs[] = {
      {"another connection's port", Hello(1, LocalPort(boris->Fd()), "Mallory")},
      {"another slot", Hello(2, LocalPort(anna->Fd()), "Mallory")},
      {"a slot already spoken for", Hello(1, LocalPort(anna->Fd()), "Mallory")},
      {"a slot nobody holds", Hello(3, LocalPort(anna->Fd()), "Mallory")},
  };
  for (const TSpoof& spoof : spoofs) {
    auto channel = OpenChannel();
    channel->Send(spoof.Hello);
    EXPECT_TRUE(channel->Line().starts_with("close refused ")) << spoof.What;
    EXPECT_TRUE(channel->WaitClosed()) << spoof.What;
  }
  EXPECT_TRUE(SpinUntil([&] { return FMatch->ChannelCount() == 1; }));
  EXPECT_FALSE(Logged("name 1 Mallory"));
  EXPECT_FALSE(Logged("name 2 Mallory"));

  // The real holder of slot 2 is still welcome, and Anna hears of it.
  auto borisChannel = Welcomed(*boris, 2, "Boris");
  EXPECT_EQ(annaChannel->LineStarting("name 2 "), "name 2 Boris");
}

// An idle server wakes for nothing: the tick runs only while a channel is open.
TEST_F(MatchShell, TicksOnlyWhileAChannelIsOpen) {
  StartWith({});
  EXPECT_FALSE(FMatch->Ticking());
  auto anna = JoinRelay(1, 1);
  EXPECT_FALSE(FMatch->Ticking());
  {
    auto channel = Welcomed(*anna, 1, "Anna");
    EXPECT_TRUE(FMatch->Ticking());
  }
  EXPECT_TRUE(SpinUntil([&] { return FMatch->ChannelCount() == 0; }));
  EXPECT_FALSE(FMatch->Ticking());
}

// Lines wait for the tick and leave together; a pong, timed at the other
// end, leaves at once and takes what waited with it, in order.
TEST_F(MatchShell, LinesWaitForTheTickButAPongDoesNot) {
  TMatchServerLimits limits;
  limits.TickMs = 600000;  // no tick within the test
  StartWith(limits);
  auto anna = JoinRelay(1, 1);
  auto boris = JoinRelay(2, 2);
  auto annaChannel = Welcomed(*anna, 1, "Anna");
  while (!annaChannel->Line(100).empty()) {
  }  // the board that came with the welcome
  auto borisChannel = Welcomed(*boris, 2, "Boris");
  EXPECT_TRUE(annaChannel->Line(300).empty());  // Boris's name waits
  annaChannel->Send("ping 7\n");
  EXPECT_EQ(annaChannel->LineStarting("name 2 "), "name 2 Boris");
  EXPECT_EQ(annaChannel->LineStarting("pong "), "pong 7");
}

// A line past 512 bytes means a peer that does not speak the channel.
TEST_F(MatchShell, AnOverlongLineIsAnsweredAndClosed) {
  StartWith({});
  auto anna = JoinRelay(1, 1);
  auto welcomed = Welcomed(*anna, 1, "Anna");
  auto stranger = OpenChannel();
  ASSERT_TRUE(SpinUntil([&] { return FMatch->ChannelCount() == 2; }));
  for (TPeer* peer : {welcomed.get(), stranger.get()}) {
    peer->Discard();
    peer->Send(std::string(600, 'x'));
    EXPECT_TRUE(peer->LineStarting("close ").starts_with("close overlong "));
    EXPECT_TRUE(peer->WaitClosed());
  }
  EXPECT_TRUE(SpinUntil([&] { return FMatch->ChannelCount() == 0 && FRoster.ChannelCount() == 0; }));
  EXPECT_TRUE(Logged("match overlong line from 127.0.0.1"));
  // The relay connection is not the channel's to close.
  anna->Pump();
  EXPECT_FALSE(anna->Closed());
  EXPECT_EQ(FCore.ConnectionCount(), 1u);
}

// A channel that never reads while the others chat: what waits for it never
// passes the outbox, and it is closed once the outbox is full; the others
// play on.
TEST_F(MatchShell, ClosesAChannelThatNeverReadsOnceItsOutboxIsFull) {
  TMatchServerLimits limits;
  limits.MaxUnsent = 4096;
  limits.KernelSendBuffer = 4096;
  StartWith(limits);
  TTable table = SeatTen("Sleeper");
  // Named references, not a structured binding: clang 14 cannot capture one.
  auto& talkers = table.Talkers;
  auto& sleeper = table.First;

  // 128 three-byte characters, the longest chat there is.
  std::string text;
  for (int i = 0; i < 128; ++i) text += "\xE6\xBC\xA2";
  std::size_t most = 0;
  int64_t nextChatUs = 0;
  int chats = 0;
  const bool closed = SpinUntil(
      [&] {
        // Three at once, then one a second each: within the chat rate.
        if (MonotonicUs() >= nextChatUs) {
          for (auto& talker : talkers) talker->Send("chat all " + text + "\n");
          nextChatUs = MonotonicUs() + (++chats < 3 ? 0 : 1000000);
        }
        for (auto& talker : talkers) {
          talker->Pump();
          talker->Discard();
        }
        most = std::max(most, FMatch->LargestUnsent());
        return FMatch->ChannelCount() == talkers.size();
      },
      20000);
  ASSERT_TRUE(closed) << "after " << chats << " rounds of chat";
  // Seen between events only, so short of the peak; but never past the bound.
  EXPECT_GT(most, 0u) << "nothing ever waited";
  EXPECT_LE(most, limits.MaxUnsent);
  EXPECT_FALSE(FRoster.NameOf(1));
  EXPECT_TRUE(Logged("match channel from 127.0.0.1 closed: it does not read"));
  // The sleeper's relay connection stays; its channel is gone for good.
  EXPECT_EQ(FCore.ConnectionCount(), 10u);
  EXPECT_TRUE(sleeper->WaitClosed());

  // The others still hear each other, once the chat rate allows again.
  SpinUntil(
      [&] {
        for (auto& talker : talkers) talker->Pump(), talker->Discard();
        return false;
      },
      1100);
  talkers[0]->Send("chat all still here\n");
  EXPECT_EQ(talkers[1]->LineStarting("chat all 2 still"), "chat all 2 still here");
}

// A channel that falls behind, so that the kernel takes its lines in pieces
// and the rest waits, still gets every line whole and in order once it reads.
TEST_F(MatchShell, AChannelThatFallsBehindGetsEveryLineWholeAndInOrder) {
  TMatchServerLimits limits;
  limits.KernelSendBuffer = 4096;
  StartWith(limits);
  TTable table = SeatTen("Behind");
  auto& talkers = table.Talkers;
  auto& behind = table.First;

  std::string text;
  for (int i = 0; i < 120; ++i) text += "\xE6\xBC\xA2";
  auto chat = [&](int slot, int round) { return std::to_string(round) + " " + text + " " + std::to_string(slot); };
  // Three rounds at once, then one a second (the chat rate, with room for
  // the loop's delays), until lines wait here.
  int rounds = 0;
  int64_t nextRoundUs = 0;
  const bool waiting = SpinUntil(
      [&] {
        if (rounds < 20 && MonotonicUs() >= nextRoundUs) {
          for (int slot = 2; slot <= 10; ++slot)
            talkers[std::size_t(slot - 2)]->Send("chat all " + chat(slot, rounds) + "\n");
          nextRoundUs = MonotonicUs() + (++rounds < 3 ? 0 : 1100000);
        }
        for (auto& talker : talkers) talker->Pump(), talker->Discard();
        return rounds >= 3 && FMatch->LargestUnsent() > 0;
      },
      20000);
  ASSERT_TRUE(waiting) << "nothing waited after " << rounds << " rounds";
  // Every talker's last round has been taken, none denied.
  for (int slot = 2; slot <= 10; ++slot)
    ASSERT_TRUE(SpinUntil([&] { return Logged("chat " + std::to_string(slot) + " " + chat(slot, rounds - 1)); }))
        << "slot " << slot;

  EXPECT_EQ(behind->Line(), "welcome 1 1 Behind");
  std::vector<int> next(11, 0);
  for (int heard = 0; heard < 9 * rounds; ++heard) {
    const std::string line = behind->LineStarting("chat all ");
    ASSERT_FALSE(line.empty()) << "after " << heard << " chat lines";
    const int from = std::stoi(line.substr(9));
    ASSERT_TRUE(from >= 2 && from <= 10) << line;
    EXPECT_EQ(line, "chat all " + std::to_string(from) + " " + chat(from, next[std::size_t(from)]++));
  }
  EXPECT_FALSE(behind->Closed());
  EXPECT_EQ(FMatch->ChannelCount(), 10u);
}

// Channels are counted in all and per address; the one past either cap is
// closed at once, and room made is room taken.
TEST_F(MatchShell, CapsChannelsPerAddressAndInAll) {
  TMatchServerLimits limits;
  limits.MaxChannels = 5;
  limits.MaxPerAddress = 3;
  StartWith(limits);
  std::vector<std::unique_ptr<TPeer>> open;
  for (int i = 0; i < 3; ++i) open.push_back(OpenChannel("127.0.0.2"));
  ASSERT_TRUE(SpinUntil([&] { return FMatch->ChannelCount() == 3; }));

  auto fourth = OpenChannel("127.0.0.2");
  ASSERT_TRUE(fourth->Valid());
  EXPECT_TRUE(fourth->WaitClosed());
  EXPECT_TRUE(Logged("match refused 127.0.0.2: too many channels from its address"));

  for (int i = 0; i < 2; ++i) open.push_back(OpenChannel("127.0.0.3"));
  ASSERT_TRUE(SpinUntil([&] { return FMatch->ChannelCount() == 5; }));
  auto sixth = OpenChannel("127.0.0.4");
  EXPECT_TRUE(sixth->WaitClosed());
  EXPECT_TRUE(Logged("match refused 127.0.0.4: too many channels"));
  EXPECT_EQ(FMatch->ChannelCount(), 5u);

  open.front().reset();
  ASSERT_TRUE(SpinUntil([&] { return FMatch->ChannelCount() == 4; }));
  auto again = OpenChannel("127.0.0.2");
  ASSERT_TRUE(SpinUntil([&] { return FMatch->ChannelCount() == 5; }));
  again->Pump();
  EXPECT_FALSE(again->Closed());
}

// The host's kick closes the channel with its reason and the relay
// connection with it; the slot is free for the next newcomer. A relay
// connection that goes takes its channel along.
TEST_F(MatchShell, AKickAndALostRelayConnectionCloseTheChannel) {
  StartWith({});
  auto anna = JoinRelay(1, 1);
  auto boris = JoinRelay(2, 2);
  auto annaChannel = Welcomed(*anna, 1, "Anna");
  auto borisChannel = Welcomed(*boris, 2, "Boris");

  FMatch->Kick(1);
  EXPECT_TRUE(annaChannel->LineStarting("close ").starts_with("close kicked "));
  EXPECT_TRUE(annaChannel->WaitClosed());
  EXPECT_TRUE(anna->WaitClosed());
  EXPECT_EQ(borisChannel->LineStarting("left "), "left 1");
  EXPECT_TRUE(Logged("kick slot 1"));
  auto next = JoinRelay(1, 2);

  boris.reset();
  EXPECT_TRUE(borisChannel->WaitClosed());
  EXPECT_TRUE(SpinUntil([&] { return FRoster.ChannelCount() == 0 && FMatch->ChannelCount() == 0; }));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
