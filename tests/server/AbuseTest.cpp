// The real ServerDorvex on loopback under hostile connections: ten honest
// players at 10 Hz keep exact, ordered delivery while others send garbage,
// over-long text, spoofed callsigns, dribbles and floods, and fill the
// connection cap; slots come back after a hard close; the server's memory
// stays bounded; a killed server leaves the clients standing.
//
// DORVEX_ABUSE_SECONDS sets the honest traffic's length (default 30, at least 6).
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "client/net/ClientConnection.h"
#include "platform/Reporter.h"
#include "protocol/FieldReader.h"
#include "protocol/Framer.h"
#include "protocol/Messages.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/HeadlessServer.h"
#include "tests/support/Loopback.h"
#include "tests/support/ProcFigures.h"

namespace {

constexpr int WaitMs = 5000;
constexpr int64_t MemoryBoundKb = 100 * 1024;
constexpr int Cap = 64;
constexpr int HonestCount = 10;
constexpr int32_t DribbleMark = -7;  // Y of the dribbler's lines
constexpr int32_t FloodMark = -9;    // Y of the flooder's lines

int TrafficSeconds() {
  const char* text = std::getenv("DORVEX_ABUSE_SECONDS");
  return text ? std::clamp(std::atoi(text), 6, 120) : 30;  // below 6 s no try beyond the cap fits
}

// Closes with a reset, as a killed process's socket would.
void HardClose(int fd) {
  linger l{1, 0};
  setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  close(fd);
}

// Everything readable now; false once the peer has closed or reset.
bool ReadSome(int fd, std::string& into) {
  char buffer[65536];
  for (int i = 0; i < 16; ++i) {
    const ssize_t got = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (got > 0) {
      into.append(buffer, std::size_t(got));
      continue;
    }
    if (got == 0) return false;
    return errno == EAGAIN || errno == EINTR;
  }
  return true;
}

bool SendAll(int fd, const std::string& bytes) {
  return send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT) == ssize_t(bytes.size());
}

// True when the peer closes within `ms` (reads and drops what comes first).
bool SeesClose(int fd, int ms) {
  const int64_t end = MonotonicUs() + int64_t(ms) * 1000;
  std::string sink;
  while (MonotonicUs() < end) {
    if (!ReadSome(fd, sink)) return true;
    sink.clear();
    SleepMs(10);
  }
  return false;
}

// A hostile connection. What it writes goes out whole and in order, so its
// stream frames as intended even when the server reads slowly.
struct TAbuser {
  int Fd = -1;
  std::string Pending;

  // False when the last push was not taken (too much still pending).
  bool Push(const std::string& bytes) {
    const bool taken = Pending.size() < 4096;
    if (taken) Pending += bytes;
    const ssize_t put = send(Fd, Pending.data(), Pending.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (put > 0) Pending.erase(0, std::size_t(put));
    return taken;
  }
};

// A player at 10 Hz: its sequence number in X; what it hears, checked.
struct THonest {
  int Fd = -1;
  int Slot = 0;
  bool Alive = true;
  TFramer Framer{TFramerRole::Client};
  int32_t Sent = 0;
  int64_t NextSendUs = 0;
  std::map<int, int32_t> Next;  // by honest sender slot: the next X expected
  int32_t NextDribble = 0;
  int32_t LastFlood = -1;
  int64_t FloodLines = 0;
  std::vector<std::string> Faults;  // the first few, for the report

  void Fault(const std::string& what) {
    if (Faults.size() < 5) Faults.push_back("slot " + std::to_string(Slot) + ": " + what);
  }
};

class TAbuseRun {
public:
  bool StartServer() {
    FDir = std::filesystem::temp_directory_path() / ("dorvex-abuse-" + std::to_string(getpid()));
    std::filesystem::create_directories(FDir);
    if (!FServer.StartServer(DORVEX_SERVER_BIN, FDir)) return false;
    FPort = FServer.FPort;
    return true;
  }

  ~TAbuseRun() {
    FServer.FProcess.Kill();
    for (auto& h : FHonest)
      if (h->Fd >= 0) close(h->Fd);
    for (auto& a : FAbusers) close(a.Fd);
    std::error_code ec;
    std::filesystem::remove_all(FDir, ec);
  }

  // The slot the server tells a new connection, 0 for none within WaitMs.
  static int HandshakeSlot(int fd, TFramer& framer) {
    const int64_t end = MonotonicUs() + WaitMs * 1000;
    std::string bytes;
    while (MonotonicUs() < end) {
      if (!ReadSome(fd, bytes)) return 0;
      for (const auto& m : framer.Feed(bytes))
        if (const auto h = ParseHandshake(m)) return h->Slot;
      bytes.clear();
      SleepMs(5);
    }
    return 0;
  }

  // The latest "players N" line of the log reads `count` in time. The server
  // may first have to chew through what the abusers left in its buffers, on
  // a machine busy with other work: this checks survival, not speed.
  bool WaitForPlayers(int count) {
    const std::string want = "players " + std::to_string(count);
    const int64_t end = MonotonicUs() + 4 * WaitMs * 1000;
    while (MonotonicUs() < end) {
      for (const auto& line : FServer.FProcess.NewLogLines())
        if (line.rfind("players ", 0) == 0) FLastPlayers = line;
      if (FLastPlayers == want) return true;
      SleepMs(10);
    }
    return false;
  }

  void SampleMemory() {
    FPeakRssKb = std::max(FPeakRssKb, StatusFigure(FServer.FProcess.Pid(), "VmRSS"));
  }

  // Honest lines from others, the dribbler's and the flooder's; anything else
  // reaching an honest player is a fault.
  void Hear(THonest& h, const std::string& m) {
    const auto s = ParseStateLine(m);
    if (!s) {
      if (m.rfind("0/", 0) != 0 || !m.ends_with("/")) h.Fault("unparsable relay: " + m.substr(0, 40));
      return;
    }
    if (s->Slot == h.Slot) {
      h.Fault("own line echoed");
      return;
    }
    auto next = h.Next.find(s->Slot);
    if (next == h.Next.end()) return;
    if (s->X != next->second)
      h.Fault("from " + std::to_string(s->Slot) + " got " + std::to_string(s->X) + ", expected " +
              std::to_string(next->second));
    next->second = std::max(next->second, s->X + 1);
  }

  void HearFromNobody(THonest& h, const std::string& m) {
    // Callsign "0": connections without a slot are relayed too.
    const auto x = ParseWireNumber(FieldOf(m, 2));
    const auto y = ParseWireNumber(FieldOf(m, 3));
    if (!x || !y || (*y != DribbleMark && *y != FloodMark)) {
      h.Fault("foreign line: " + m.substr(0, 40));
      return;
    }
    if (*y == DribbleMark) {
      if (*x != h.NextDribble) h.Fault("dribble " + std::to_string(*x) + " out of order");
      h.NextDribble = *x + 1;
    } else {
      if (*x <= h.LastFlood) h.Fault("flood line out of order");
      h.LastFlood = *x;
      ++h.FloodLines;
    }
  }

  static std::string FieldOf(const std::string& m, int n) {
    std::size_t at = 0;
    for (int i = 1; i < n; ++i) at = m.find('/', at) + 1;
    return m.substr(at, m.find('/', at) - at);
  }

  void Receive(THonest& h) {
    std::string bytes;
    const bool open = ReadSome(h.Fd, bytes);
    for (const auto& m : h.Framer.Feed(bytes)) {
      if (m.rfind("0/", 0) == 0) HearFromNobody(h, m);
      else Hear(h, m);
    }
    if (!open && h.Alive) {
      h.Fault("server closed an honest connection");
      h.Alive = false;
    }
  }

  std::filesystem::path FDir;
  THeadlessServer FServer;
  int FPort = 0;
  std::vector<std::unique_ptr<THonest>> FHonest;
  std::vector<TAbuser> FAbusers;
  std::string FLastPlayers;
  int64_t FPeakRssKb = 0;
};

TEST(RelayAbuse, HonestPlayersKeepExactOrderedDeliveryUnderAbuse) {
  TAbuseRun run;
  ASSERT_TRUE(run.StartServer());
  const int seconds = TrafficSeconds();

  // The honest players are the first ten connections: slots 1..10.
  for (int i = 0; i < HonestCount; ++i) {
    auto h = std::make_unique<THonest>();
    h->Fd = ConnectLoopback(run.FPort);
    ASSERT_GE(h->Fd, 0);
    h->Slot = TAbuseRun::HandshakeSlot(h->Fd, h->Framer);
    ASSERT_EQ(h->Slot, i + 1);
    run.FHonest.push_back(std::move(h));
  }
  for (auto& h : run.FHonest)
    for (auto& other : run.FHonest)
      if (other != h) h->Next[other->Slot] = 0;

  // The abusers: connections 11..64, none told a slot.
  enum { Garbage, OverLong, Spoof, Dribble, Flood, FirstFiller };
  for (int i = HonestCount; i < Cap; ++i) {
    const int fd = ConnectLoopback(run.FPort);
    ASSERT_GE(fd, 0);
    run.FAbusers.push_back(TAbuser{fd, {}});
  }
  ASSERT_TRUE(run.WaitForPlayers(Cap)) << run.FLastPlayers;

  const int epoll = epoll_create1(EPOLL_CLOEXEC);
  for (std::size_t i = 0; i < run.FHonest.size(); ++i) {
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.u64 = i;
    epoll_ctl(epoll, EPOLL_CTL_ADD, run.FHonest[i]->Fd, &e);
  }

  std::mt19937 random(1251);
  const std::string alphabet = "123456789/fidabcxyz \xC0\xFF\r\n-";  // no "0": garbage never speaks as 0
  std::string dribble;
  int32_t dribbleCount = 0, floodCount = 0;
  std::size_t dribbleAt = 0;
  int beyondTried = 0, beyondRefused = 0, spoofSlot = 1;
  THonest* killed = nullptr;
  std::vector<std::pair<int, int64_t>> beyond;  // fd, deadline for its close

  const int64_t start = MonotonicUs();
  const int64_t stopSending = start + int64_t(seconds) * 1000000;
  const int64_t killAt = start + int64_t(seconds) * 1000000 * 2 / 3;
  for (std::size_t i = 0; i < run.FHonest.size(); ++i)
    run.FHonest[i]->NextSendUs = start + 100000 * int64_t(i) / HonestCount;
  int64_t nextAbuse = start, nextBeyond = start + 250000, nextSample = start;

  // Bounded by time; each step below is bounded in count.
  for (int64_t now = MonotonicUs(); now < stopSending; now = MonotonicUs()) {
    for (auto& h : run.FHonest) {
      if (!h->Alive || h->NextSendUs > now) continue;
      const std::string line = BuildStateLine({h->Slot, h->Sent, 0, 1, 0, 0, 0, 100});
      if (SendAll(h->Fd, line)) ++h->Sent;
      h->NextSendUs += 100000;
    }

    if (now >= nextAbuse) {
      nextAbuse += 10000;
      std::string garbage(64, ' ');
      for (char& c : garbage) c = alphabet[random() % alphabet.size()];
      run.FAbusers[Garbage].Push(garbage);
      run.FAbusers[OverLong].Push(std::string(300, 'A'));
      // Another's callsign, as is and padded, and another's leave line.
      const std::string slot = std::to_string(spoofSlot);
      spoofSlot = spoofSlot % HonestCount + 1;
      run.FAbusers[Spoof].Push(slot + "/999999/0/1/0/0/0/100/0" + slot + "/999999/0/1/0/0/0/100/f/" +
                                       slot + "/");
      if (dribbleAt == dribble.size()) {
        dribble = BuildStateLine({0, dribbleCount++, DribbleMark, 0, 0, 0, 0, 100});
        dribbleAt = 0;
      }
      if (run.FAbusers[Dribble].Push(dribble.substr(dribbleAt, 1))) ++dribbleAt;
      // Far past 50 lines/s; never reads, so it is a slow reader too.
      std::string flood;
      for (int i = 0; i < 40; ++i) flood += BuildStateLine({0, floodCount + i, FloodMark, 0, 0, 0, 0, 100});
      if (run.FAbusers[Flood].Push(flood)) floodCount += 40;
      // Half the fillers read what they get, half leave it in the server.
      for (std::size_t i = FirstFiller; i < run.FAbusers.size(); i += 2) {
        std::string sink;
        ReadSome(run.FAbusers[i].Fd, sink);
      }
    }

    // Beyond the cap: refused at once; the tries end before a player leaves.
    if (now >= nextBeyond && now < killAt - 2500000 && beyondTried < 100) {
      nextBeyond += 500000;
      ++beyondTried;
      const int fd = ConnectLoopback(run.FPort);
      if (fd >= 0) beyond.push_back({fd, now + 2000000});
    }
    for (auto it = beyond.begin(); it != beyond.end();) {
      std::string sink;
      const bool closed = !ReadSome(it->first, sink);
      if (!closed && now < it->second) {
        ++it;
        continue;
      }
      beyondRefused += closed ? 1 : 0;
      close(it->first);
      it = beyond.erase(it);
    }

    if (now >= killAt && !killed && beyond.empty()) {
      killed = run.FHonest[6].get();
      epoll_ctl(epoll, EPOLL_CTL_DEL, killed->Fd, nullptr);
      HardClose(killed->Fd);
      killed->Fd = -1;
      killed->Alive = false;
    }

    if (now >= nextSample) {
      nextSample += 500000;
      run.SampleMemory();
    }

    epoll_event events[16];
    const int n = epoll_wait(epoll, events, 16, 5);
    for (int i = 0; i < n; ++i) run.Receive(*run.FHonest[events[i].data.u64]);
  }

  // Let the last lines arrive.
  auto complete = [&] {
    for (auto& r : run.FHonest) {
      if (!r->Alive) continue;
      for (auto& s : run.FHonest)
        if (s.get() != killed && s != r && r->Next[s->Slot] < s->Sent) return false;
    }
    return true;
  };
  for (int64_t end = MonotonicUs() + WaitMs * 1000; MonotonicUs() < end && !complete();) {
    epoll_event events[16];
    const int n = epoll_wait(epoll, events, 16, 20);
    for (int i = 0; i < n; ++i) run.Receive(*run.FHonest[events[i].data.u64]);
  }
  close(epoll);
  run.SampleMemory();

  ASSERT_TRUE(run.FServer.FProcess.Running()) << "the server ended under abuse";
  const int64_t hwm = StatusFigure(run.FServer.FProcess.Pid(), "VmHWM");
  EXPECT_LT(run.FPeakRssKb, MemoryBoundKb);
  EXPECT_LT(hwm, MemoryBoundKb);

  ASSERT_NE(killed, nullptr);
  for (auto& r : run.FHonest) {
    if (r.get() == killed) continue;
    for (const auto& f : r->Faults) ADD_FAILURE() << f;
    for (auto& s : run.FHonest) {
      if (s == r) continue;
      // The hard-closed player's lines stop at some point, never run ahead.
      if (s.get() == killed) EXPECT_LE(r->Next[s->Slot], s->Sent) << r->Slot << " from " << s->Slot;
      else EXPECT_EQ(r->Next[s->Slot], s->Sent) << r->Slot << " from " << s->Slot;
    }
    // Every dribbled line arrives whole; the flood is held to 100 + 50/s.
    EXPECT_GE(r->NextDribble, dribbleCount - 2) << r->Slot;
    EXPECT_GE(r->FloodLines, 100) << r->Slot;
    EXPECT_LE(r->FloodLines, 100 + 50 * (seconds + 2)) << r->Slot;
  }
  int64_t honestSent = 0;
  for (auto& h : run.FHonest) honestSent += h->Sent;
  std::printf("%d s: %lld honest lines, %d dribbled, %d flooded (%lld relayed to slot 1), %d beyond the cap, "
              "server peak RSS %lld kB, VmHWM %lld kB\n",
              seconds, (long long)honestSent, dribbleCount, floodCount, (long long)run.FHonest[0]->FloodLines,
              beyondTried, (long long)run.FPeakRssKb, (long long)hwm);
  EXPECT_GT(beyondTried, 0);
  EXPECT_EQ(beyondRefused, beyondTried) << "connections beyond " << Cap << " must be closed at once";

  // The abusers go; the hard-closed player's slot is the newcomer's.
  for (auto& a : run.FAbusers) close(a.Fd);
  run.FAbusers.clear();
  ASSERT_TRUE(run.WaitForPlayers(HonestCount - 1)) << run.FLastPlayers;
  auto newcomer = std::make_unique<THonest>();
  newcomer->Fd = ConnectLoopback(run.FPort);
  ASSERT_GE(newcomer->Fd, 0);
  EXPECT_EQ(TAbuseRun::HandshakeSlot(newcomer->Fd, newcomer->Framer), killed->Slot);

  // And it is heard: the server still relays.
  const std::string hello = BuildStateLine({killed->Slot, 0, 0, 1, 0, 0, 0, 100});
  ASSERT_TRUE(SendAll(newcomer->Fd, hello));
  for (auto& r : run.FHonest) {
    if (!r->Alive) continue;
    bool heard = false;
    for (int64_t end = MonotonicUs() + WaitMs * 1000; MonotonicUs() < end && !heard; SleepMs(5)) {
      std::string bytes;
      ReadSome(r->Fd, bytes);
      for (auto& m : r->Framer.Feed(bytes)) {
        // Lines the abusers sent before they left may still be on the way.
        heard = heard || m == hello;
        if (m != hello && m.rfind("0/", 0) != 0) ADD_FAILURE() << r->Slot << " got " << m;
      }
    }
    EXPECT_TRUE(heard) << r->Slot;
  }
  close(newcomer->Fd);
}

TEST(RelayAbuse, KilledServerLeavesClientsStanding) {
  TAbuseRun run;
  ASSERT_TRUE(run.StartServer());
  std::vector<int> raw;
  for (int i = 0; i < 3; ++i) {
    TFramer framer(TFramerRole::Client);
    const int fd = ConnectLoopback(run.FPort);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(TAbuseRun::HandshakeSlot(fd, framer), i + 1);
    raw.push_back(fd);
  }

  // A real client connection, in the game on slot 4.
  auto worldOwner = std::make_unique<TWorld>();
  TWorld& world = *worldOwner;
  TCapturingReporter reporter;
  TClientConnection client(world, reporter);
  client.SetPort(quint16(run.FPort));
  client.Connect("127.0.0.1");
  for (int64_t end = MonotonicUs() + WaitMs * 1000; MonotonicUs() < end && world.FMySlot == 0; SleepMs(5))
    QCoreApplication::processEvents();
  ASSERT_TRUE(client.Active());
  ASSERT_EQ(world.FMySlot, 4);

  // Mid-game: lines flowing both ways.
  for (int i = 0; i < 5; ++i) {
    client.SendText(BuildStateLine({4, i, 0, 1, 0, 0, 0, 100}));
    SendAll(raw[0], BuildStateLine({1, 100 + i, 200, 1, 0, 0, 0, 100}));
    QCoreApplication::processEvents();
    SleepMs(20);
  }
  for (int64_t end = MonotonicUs() + WaitMs * 1000; MonotonicUs() < end && world.Players[1].X != 104; SleepMs(5))
    QCoreApplication::processEvents();
  EXPECT_EQ(world.Players[1].X, 104);

  run.FServer.FProcess.Kill();

  for (int fd : raw) {
    EXPECT_TRUE(SeesClose(fd, WaitMs));
    close(fd);
  }
  for (int64_t end = MonotonicUs() + WaitMs * 1000; MonotonicUs() < end && client.Active(); SleepMs(5))
    QCoreApplication::processEvents();
  EXPECT_FALSE(client.Active());
  // Sending and leaving after the loss are harmless, and nothing was reported.
  client.SendText(BuildStateLine({4, 9, 0, 1, 0, 0, 0, 100}));
  client.SendToDisconnect();
  QCoreApplication::processEvents();
  EXPECT_TRUE(reporter.FErrors.empty());
  EXPECT_TRUE(reporter.FMessages.empty());
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
