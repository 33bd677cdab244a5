// The real ServerDorvex on loopback under hostile connections. Honest players
// speak from 127.0.0.1 at 10 Hz throughout; the abusers speak from other
// loopback addresses (127.0.0.2, ...), as other hosts would, so the limit per
// address leaves the honest ones alone:
//  - floods at and past the rate limit, mostly as callsign "0", spoofed
//    callsigns, garbage, non-readers, and over-long lines split across reads
//    by an honest player whose next lines must all arrive;
//  - slowloris connections dribbling bytes, then the whole connection cap
//    filled: newcomers still get in, and one past the cap is closed;
//  - a connect storm: a newcomer still gets a slot;
//  - a killed server leaves the clients standing;
//  - slot holders that stay silent or keep alive with empty lines and junk,
//    one address past its share of slots, and a newcomer to a full server;
//  - connections flooding empty messages as fast as loopback takes them.
// Each run checks that every honest line arrives once and in order, the
// honest p99 latency, the server's kernel send queues and memory, and that
// the server lives on.
//
// DORVEX_ABUSE_SECONDS sets the flood run's length (default 20, at least 9).
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "client/net/ClientConnection.h"
#include "gameclient/GameClient.h"
#include "platform/Reporter.h"
#include "protocol/Framer.h"
#include "protocol/Messages.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Files.h"
#include "tests/support/HeadlessServer.h"
#include "tests/support/Latency.h"
#include "tests/support/Loopback.h"
#include "tests/support/ProcFigures.h"

namespace {

constexpr int WaitMs = 5000;
constexpr int Cap = 64;                         // connections in all
constexpr int PerAddress = 16;                  // connections from one source address
constexpr int64_t RateLimit = 50;               // relayed lines/s of one connection...
constexpr int64_t Burst = 100;                  // ...after a burst of this many
constexpr int64_t MemoryBoundKb = 100 * 1024;
constexpr int64_t SendQueueBound = 256 * 1024;  // bytes in any one of the server's kernel send queues
constexpr int64_t LatencyBoundUs = 250000;      // honest lines, 99th percentile
constexpr std::size_t Padded = 250;             // bytes of a padded state line
// Receive buffer of a connection that never reads. It only listens: one
// that also sends loses the acknowledgements of what it sends with what the
// kernel prunes, and its own stream stalls.
constexpr int SlowReader = 4096;

const std::string HonestHost = "127.0.0.1";
std::string Host(int n) { return "127.0.0." + std::to_string(n); }

int FloodSeconds() {
  const char* text = std::getenv("DORVEX_ABUSE_SECONDS");
  return text ? std::clamp(std::atoi(text), 9, 120) : 20;  // below 9 s the over-long kinds do not all come round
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

// A state line; with padTo, its Dir field carries leading zeros up to that
// length, which the relay must pass on as it is.
std::string StateLine(int slot, int32_t x, int32_t y, std::size_t padTo = 0) {
  std::string line = BuildStateLine({slot, x, y, 1, 0, 0, 0, 100});
  if (line.size() < padTo) {
    std::size_t dir = 0;
    for (int i = 0; i < 3; ++i) dir = line.find('/', dir) + 1;
    line.insert(dir, padTo - line.size(), '0');
  }
  return line;
}

// A hostile connection without a slot. What it writes goes out whole and in
// order, so its stream frames as intended even when the server reads slowly.
struct TAbuser {
  explicit TAbuser(int fd) : Fd(fd) {}

  int Fd = -1;
  std::string Pending;
  bool Open = true;  // the server has not closed it

  // False when the push was not taken (too much still pending).
  bool Push(const std::string& bytes) {
    const bool taken = Pending.size() < 4096;
    if (taken) Pending += bytes;
    const ssize_t put = send(Fd, Pending.data(), Pending.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (put > 0) Pending.erase(0, std::size_t(put));
    return taken;
  }
  // Reads and drops what came; notes a close.
  bool StillOpen() {
    std::string sink;
    Open = Open && ReadSome(Fd, sink);
    return Open;
  }
};

// A connection with a slot that sends state lines at a steady rate: an
// honest player, or an abuser holding a slot. X carries its sequence number,
// Y its send time (microseconds of CLOCK_MONOTONIC mod 2^31).
struct TPlayer {
  int Fd = -1;
  int Slot = 0;            // -1 once a newcomer has taken the slot of this dead one
  bool Honest = true;      // checks what it hears (the others only drain it); its lines count for latency
  bool Exact = true;       // every line it sends must reach every honest player
  int64_t PeriodUs = 100000;
  std::size_t PadTo = 0;
  bool Alive = true;
  TFramer Framer{TFramerRole::Client};
  std::string Pending;     // written, not yet taken by the kernel
  // Raw bytes to write at their times, ahead of any further state line.
  std::vector<std::pair<int64_t, std::string>> Pieces;
  int64_t NextSendUs = 0;
  int32_t Sent = 0;
  // What an honest player heard.
  std::map<int, int32_t> Next;   // by exact sender's slot: the next X expected, -1 = from the first heard
  std::map<int, int32_t> Last;   // by any other sender's slot: the last X heard
  std::map<int, int64_t> Heard;  // ...and how many lines
  std::vector<std::string> Faults;  // the first few, for the report

  void Fault(const std::string& what) {
    if (Faults.size() < 5) Faults.push_back("slot " + std::to_string(Slot) + ": " + what);
  }
};

TPlayer HonestPlayer() { return TPlayer{}; }

class TAbuseRun {
public:
  TAbuseRun() : FEpoll(epoll_create1(EPOLL_CLOEXEC)) {}
  ~TAbuseRun() {
    FServer.FProcess.Kill();
    for (auto& p : FPlayers)
      if (p->Fd >= 0) close(p->Fd);
    close(FEpoll);
  }

  bool StartServer(const std::vector<std::string>& extra = {}) {
    if (!FServer.StartServer(DORVEX_SERVER_BIN, FDir.Path(), extra)) return false;
    FPort = FServer.FPort;
    return true;
  }

  // One round: due writes, the abuse, what arrived, the figures. Waits up to
  // `waitMs` for something to read.
  void PumpOnce(int waitMs = 5) {
    const int64_t now = MonotonicUs();
    for (auto& p : FPlayers)
      if (p->Alive) Write(*p, now);
    if (FAbuse) FAbuse(now);
    if (now >= FNextSampleUs) {
      FNextSampleUs = now + 250000;
      Sample();
    }
    epoll_event events[16];
    const int n = epoll_wait(FEpoll, events, 16, waitMs);
    for (int i = 0; i < n; ++i) Receive(*FPlayers[events[i].data.u64]);
  }

  // Rounds until `untilUs`; true as soon as `done` holds.
  bool Pump(int64_t untilUs, const std::function<bool()>& done = nullptr) {
    while (MonotonicUs() < untilUs) {
      PumpOnce();
      if (done && done()) return true;
    }
    return done && done();
  }
  bool PumpMs(int ms, const std::function<bool()>& done = nullptr) {
    return Pump(MonotonicUs() + int64_t(ms) * 1000, done);
  }

  // The slot the handshake tells, -1 when none comes within `ms` (or the
  // server closes first). The traffic goes on meanwhile.
  int AwaitHandshake(int fd, TFramer& framer, int ms = WaitMs) {
    int slot = -1;
    bool open = true;
    PumpMs(ms, [&] {
      std::string bytes;
      open = ReadSome(fd, bytes);
      for (const auto& m : framer.Feed(bytes))
        if (const auto h = ParseHandshake(m); h && slot < 0) slot = h->Slot;
      return slot >= 0 || !open;
    });
    return slot;
  }

  // True when the connection hears a relayed state line within `ms` and is
  // not closed: the server took it in.
  bool HearsTraffic(int fd, int ms) {
    TFramer framer(TFramerRole::Client);
    bool open = true, heard = false;
    PumpMs(ms, [&] {
      std::string bytes;
      open = ReadSome(fd, bytes);
      for (const auto& m : framer.Feed(bytes)) heard = heard || ParseStateLine(m).has_value();
      return heard || !open;
    });
    return heard && open;
  }

  // A connection from `host` that must be told `slot`, then a player like
  // `kind`. Null (and a failure) otherwise.
  TPlayer* Join(const std::string& host, int slot, TPlayer kind = HonestPlayer()) {
    const int fd = ConnectLoopback(FPort, host);
    if (fd < 0) {
      ADD_FAILURE() << "cannot connect from " << host;
      return nullptr;
    }
    const int told = AwaitHandshake(fd, kind.Framer);
    if (told != slot) {
      ADD_FAILURE() << "a newcomer from " << host << " was told slot " << told << ", not " << slot;
      close(fd);
      return nullptr;
    }
    return Adopt(fd, slot, std::move(kind));
  }

  // A newcomer from HonestHost told `slot` within WaitMs, then an honest
  // player; null otherwise. Closes may still be on their way: one told
  // nothing, or another slot, tries again. *told: what the last try was told.
  TPlayer* Rejoin(int slot, int* told = nullptr) {
    TPlayer* newcomer = nullptr;
    PumpMs(WaitMs, [&] {
      const int fd = ConnectLoopback(FPort, HonestHost);
      TFramer framer(TFramerRole::Client);
      const int got = fd < 0 ? -1 : AwaitHandshake(fd, framer, 500);
      if (told) *told = got;
      if (got == slot) newcomer = Adopt(fd, got, HonestPlayer());
      else if (fd >= 0) close(fd);
      return newcomer != nullptr;
    });
    return newcomer;
  }

  // A connection already told `slot` becomes a player: every honest player
  // expects its lines from its first, and it expects each other's from their
  // next (while lines flow, from the first it hears: some may have come with
  // its handshake).
  TPlayer* Adopt(int fd, int slot, TPlayer kind) {
    for (auto& p : FPlayers)
      if (p->Slot == slot && !p->Alive) p->Slot = -1;
    auto owned = std::make_unique<TPlayer>(std::move(kind));
    TPlayer& p = *owned;
    p.Fd = fd;
    p.Slot = slot;
    p.NextSendUs = MonotonicUs();
    for (auto& other : FPlayers) {
      if (!other->Alive) continue;
      if (other->Honest) Track(*other, p, 0);
      if (p.Honest) Track(p, *other, FSending ? -1 : other->Sent);
    }
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.u64 = FPlayers.size();
    epoll_ctl(FEpoll, EPOLL_CTL_ADD, fd, &e);
    FPlayers.push_back(std::move(owned));
    return &p;
  }

  // The players start sending, spread over a tenth of a second.
  void StartTraffic() {
    const int64_t start = MonotonicUs();
    for (std::size_t i = 0; i < FPlayers.size(); ++i) FPlayers[i]->NextSendUs = start + 100000 * int64_t(i) / 10;
    FSending = true;
  }

  // The players stop sending; up to WaitMs for their last lines to arrive.
  void Drain() {
    FSending = false;
    FAbuse = nullptr;
    PumpMs(WaitMs, [this] { return Complete(); });
  }

  // Gone at once with a reset, as a crashed client goes.
  void Kill(TPlayer& p) {
    epoll_ctl(FEpoll, EPOLL_CTL_DEL, p.Fd, nullptr);
    HardClose(p.Fd);
    p.Fd = -1;
    p.Alive = false;
  }

  // Delivery, latency, send queues, memory, survival.
  void Check() {
    ASSERT_TRUE(FServer.FProcess.Running()) << "the server ended under abuse";
    Sample();
    const int64_t hwm = StatusFigure(FServer.FProcess.Pid(), "VmHWM");
    EXPECT_LT(FPeakRssKb, MemoryBoundKb);
    EXPECT_LT(hwm, MemoryBoundKb);
    EXPECT_LT(FPeakSendQueue, SendQueueBound) << "a kernel send queue of the server grew past the bound";
    int64_t honestLines = 0;
    for (auto& r : FPlayers) {
      if (r->Honest) honestLines += r->Sent;
      if (!r->Honest || !r->Alive) continue;
      for (const auto& f : r->Faults) ADD_FAILURE() << f;
      for (auto& s : FPlayers) {
        if (s == r || !s->Exact || s->Slot <= 0) continue;
        const int32_t heard = r->Next[s->Slot];
        // A hard-closed player's lines stop at some point, never run ahead.
        if (!s->Alive) EXPECT_LE(heard, s->Sent) << r->Slot << " from " << s->Slot;
        else EXPECT_EQ(heard, s->Sent) << r->Slot << " from " << s->Slot;
      }
    }
    const double p99 = Percentile(0.99);
    EXPECT_LT(p99, double(LatencyBoundUs)) << "honest p99 latency";
    std::printf("  %lld honest lines; honest latency p50 %.1f ms, p99 %.1f ms, max %.1f ms; largest kernel send "
                "queue %lld B; server peak RSS %lld kB, VmHWM %lld kB\n",
                (long long)honestLines, Percentile(0.5) / 1000, p99 / 1000, Percentile(1.0) / 1000,
                (long long)FPeakSendQueue, (long long)FPeakRssKb, (long long)hwm);
  }

  void StopServerHard() { FServer.FProcess.Kill(); }
  pid_t ServerPid() const { return FServer.FProcess.Pid(); }
  // Log lines starting with `prefix` since the last call.
  int NewLogLines(const std::string& prefix) {
    int n = 0;
    for (const std::string& line : FServer.FProcess.NewLogLines()) n += line.starts_with(prefix) ? 1 : 0;
    return n;
  }
  int Port() const { return FPort; }
  int64_t NobodyHeard() const { return FNobodyHeard; }

  std::function<void(int64_t nowUs)> FAbuse;  // called every round, each call bounded

private:
  static void Track(TPlayer& receiver, const TPlayer& sender, int32_t from) {
    if (sender.Exact) receiver.Next[sender.Slot] = from;
    receiver.Last[sender.Slot] = -1;
  }

  void Flush(TPlayer& p) {
    if (p.Pending.empty()) return;
    const ssize_t put = send(p.Fd, p.Pending.data(), p.Pending.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (put > 0) p.Pending.erase(0, std::size_t(put));
  }

  void Write(TPlayer& p, int64_t now) {
    while (!p.Pieces.empty() && p.Pieces.front().first <= now) {
      p.Pending += p.Pieces.front().second;
      p.Pieces.erase(p.Pieces.begin());
    }
    // A late round catches up a little, never in a burst.
    for (int i = 0; i < 10 && FSending && p.Pieces.empty() && p.NextSendUs <= now; ++i) {
      // An abuser's lines past what the server takes are not its to count.
      if (p.Exact || p.Pending.size() < 4096) {
        p.Pending += StateLine(p.Slot, p.Sent++, SendStamp(now), p.PadTo);
      }
      p.NextSendUs += p.PeriodUs;
      if (p.NextSendUs < now - 100000) p.NextSendUs = now;
    }
    Flush(p);
  }

  void Receive(TPlayer& r) {
    std::string bytes;
    const bool open = ReadSome(r.Fd, bytes);
    if (r.Honest) {
      const int64_t now = MonotonicUs();
      for (const auto& m : r.Framer.Feed(bytes)) Hear(r, m, now);
    }
    if (!open && r.Alive) {
      if (r.Honest) r.Fault("the server closed an honest connection");
      epoll_ctl(FEpoll, EPOLL_CTL_DEL, r.Fd, nullptr);
      r.Alive = false;
    }
  }

  void Hear(TPlayer& r, const std::string& m, int64_t now) {
    if (m.starts_with("0/")) {
      if (FNobodyHeard++ == 0) r.Fault("relayed a line of callsign 0: " + m.substr(0, 40));
      return;
    }
    const auto s = ParseStateLine(m);
    if (!s) {
      r.Fault("unparsable relay: " + m.substr(0, 40));
      return;
    }
    if (s->Slot == r.Slot) {
      r.Fault("own line echoed");
      return;
    }
    const auto last = r.Last.find(s->Slot);
    if (last == r.Last.end()) {
      r.Fault("a line for slot " + std::to_string(s->Slot) + ", which no player holds");
      return;
    }
    if (s->X <= last->second) r.Fault("from " + std::to_string(s->Slot) + ": " + std::to_string(s->X) + " after " +
                                      std::to_string(last->second));
    last->second = s->X;
    ++r.Heard[s->Slot];
    const auto next = r.Next.find(s->Slot);
    if (next == r.Next.end()) return;
    const bool inOrder = next->second < 0 || s->X == next->second;
    if (!inOrder)
      r.Fault("from " + std::to_string(s->Slot) + " got " + std::to_string(s->X) + ", expected " +
              std::to_string(next->second));
    next->second = std::max(next->second, s->X + 1);
    // A line out of order may be framed from pieces of others: its time is not to be trusted.
    const auto sender = std::find_if(FPlayers.begin(), FPlayers.end(), [&](const auto& p) { return p->Slot == s->Slot; });
    if (inOrder && sender != FPlayers.end() && (*sender)->Honest)
      FLatencies.push_back(SinceStamp(s->Y, now));
  }

  bool Complete() {
    for (auto& r : FPlayers) {
      if (!r->Honest || !r->Alive) continue;
      for (auto& s : FPlayers)
        if (s != r && s->Exact && s->Alive && s->Slot > 0 && r->Next[s->Slot] < s->Sent) return false;
    }
    return true;
  }

  void Sample() {
    const pid_t pid = FServer.FProcess.Pid();
    FPeakRssKb = std::max(FPeakRssKb, StatusFigure(pid, "VmRSS"));
    FPeakSendQueue = std::max(FPeakSendQueue, LargestSendQueue(uint16_t(FPort)));
  }

  double Percentile(double p) { return ::Percentile(FLatencies, p); }

  TTempDir FDir;  // outlives the server and its log
  THeadlessServer FServer;
  int FPort = 0;
  int FEpoll = -1;
  bool FSending = false;
  std::vector<std::unique_ptr<TPlayer>> FPlayers;
  std::vector<int64_t> FLatencies;
  int64_t FNextSampleUs = 0;
  int64_t FPeakRssKb = 0, FPeakSendQueue = 0, FNobodyHeard = 0;
};

// Over-long lines as one slot holder sends them, each split across the
// server's reads, with the delay before each piece. What follows each must
// still frame as the lines it is.
struct TOverLong {
  const char* What;
  std::vector<std::pair<int, std::string>> Pieces;  // ms after the one before, bytes
};

std::string OverLongLine(int slot, std::size_t length) {
  const std::string head = std::to_string(slot) + "/", tail = "/0/1/0/0/0/100/";
  return head + std::string(length - head.size() - tail.size(), 'A') + tail;
}

std::vector<TOverLong> OverLongKinds(int slot) {
  const std::string line300 = OverLongLine(slot, 300);
  return {
      {"4,097 bytes in one write: a 4 KiB read splits it", {{0, OverLongLine(slot, 4097)}}},
      {"300 bytes split after byte 255", {{0, line300.substr(0, 255)}, {40, line300.substr(255)}}},
      {"300 bytes split after byte 256", {{0, line300.substr(0, 256)}, {40, line300.substr(256)}}},
      // Abandoned halfway; the next line comes after the server has given up on it.
      {"half a line left for 1.5 s", {{0, std::to_string(slot) + "/12"}, {1500, ""}}},
  };
}

TEST(RelayAbuse, FloodsAndOverLongLinesLeaveHonestLinesWhole) {
  TAbuseRun run;
  ASSERT_TRUE(run.StartServer());
  const int seconds = FloodSeconds();

  // Eight honest players; two abusers from elsewhere hold the last slots and
  // flood, one just under the rate limit (all of it must pass) and one far
  // past it, both with lines padded near the size limit.
  std::vector<TPlayer*> honest;
  for (int slot = 1; slot <= 8; ++slot) {
    honest.push_back(run.Join(HonestHost, slot));
    ASSERT_NE(honest.back(), nullptr);
  }
  TPlayer atLimit;
  atLimit.Honest = false;
  atLimit.PeriodUs = 1000000 / (RateLimit - 5);
  atLimit.PadTo = Padded;
  ASSERT_NE(run.Join(Host(2), 9, std::move(atLimit)), nullptr);
  TPlayer pastLimit;
  pastLimit.Honest = false;
  pastLimit.Exact = false;
  pastLimit.PeriodUs = 1000000 / (RateLimit * 4);
  pastLimit.PadTo = Padded;
  TPlayer* flooder = run.Join(Host(2), 10, std::move(pastLimit));
  ASSERT_NE(flooder, nullptr);

  // From one more address: twelve at the rate limit, ten of them as "0" and
  // two as honest players' slots; garbage, an endless line, spoofed lines
  // and leave lines. From another, eight that never read and take little:
  // the server must hold back what it owes them.
  std::vector<TAbuser> abusers, sinks;
  for (int i = 0; i < 15; ++i) {
    const int fd = ConnectLoopback(run.Port(), Host(3));
    ASSERT_GE(fd, 0);
    abusers.push_back(TAbuser(fd));
  }
  enum { Garbage = 12, Endless, Spoof };
  for (int i = 0; i < 8; ++i) {
    const int fd = ConnectLoopback(run.Port(), Host(4), SlowReader);
    ASSERT_GE(fd, 0);
    sinks.push_back(TAbuser(fd));
  }

  TPlayer& splitter = *honest[2];
  const auto kinds = OverLongKinds(splitter.Slot);
  std::vector<int> kindsSent(kinds.size(), 0);
  std::mt19937 random(1251);
  const std::string alphabet = "123456789/fidabcxyz \xC0\xFF\r\n-";
  int32_t floodX = 0;
  int spoofSlot = 1;
  int64_t nextFlood = 0, nextAbuse = 0, nextOverLong = 0;
  run.FAbuse = [&](int64_t now) {
    if (now >= nextFlood) {
      nextFlood = now + 1000000 / RateLimit;
      for (int i = 0; i < 12; ++i) {
        const int slot = i < 10 ? 0 : 1 + (i + floodX) % 8;
        abusers[std::size_t(i)].Push(StateLine(slot, i < 10 ? floodX : -1, -5));
      }
      ++floodX;
      for (auto& a : abusers) a.StillOpen();
    }
    if (now >= nextAbuse) {
      nextAbuse = now + 10000;
      std::string garbage(64, ' ');
      for (char& c : garbage) c = alphabet[random() % alphabet.size()];
      abusers[Garbage].Push(garbage);
      abusers[Endless].Push(std::string(300, 'A'));
      // Another's callsign, as is and padded, and another's leave line.
      const std::string slot = std::to_string(spoofSlot);
      spoofSlot = spoofSlot % 10 + 1;
      abusers[Spoof].Push(slot + "/-1/0/1/0/0/0/100/0" + slot + "/-1/0/1/0/0/0/100/f/" + slot + "/");
    }
    if (now >= nextOverLong && splitter.Alive && splitter.Pieces.empty()) {
      nextOverLong = now + 2000000;
      const std::size_t k = std::size_t(std::min_element(kindsSent.begin(), kindsSent.end()) - kindsSent.begin());
      ++kindsSent[k];
      int64_t at = now;
      for (const auto& [delayMs, bytes] : kinds[k].Pieces) splitter.Pieces.push_back({at += delayMs * 1000, bytes});
    }
  };

  run.StartTraffic();
  const int64_t start = MonotonicUs();
  run.Pump(start + int64_t(seconds) * 1000000 * 2 / 3);
  TPlayer& killed = *honest[6];
  run.Kill(killed);
  run.Pump(start + int64_t(seconds) * 1000000);
  run.Drain();

  std::printf("flood run, %d s: %d \"0\" and spoofed lines from 12 connections, %d from slot 10 past the limit\n",
              seconds, floodX * 12, flooder->Sent);
  run.Check();
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    EXPECT_GE(kindsSent[k], 1) << kinds[k].What;
    std::printf("  over-long, %d times: %s\n", kindsSent[k], kinds[k].What);
  }
  EXPECT_EQ(run.NobodyHeard(), 0) << "lines of callsign 0 are not relayed";
  // Past the limit: the burst and then the rate, in order.
  for (TPlayer* r : honest) {
    if (!r->Alive) continue;
    EXPECT_GE(r->Heard[10], RateLimit * (seconds - 3)) << r->Slot;
    EXPECT_LE(r->Heard[10], Burst + RateLimit * (seconds + 2)) << r->Slot;
  }

  // The abusers go; the hard-closed player's slot is a newcomer's, and the
  // players hear it.
  for (auto& a : abusers) close(a.Fd);
  for (auto& a : sinks) close(a.Fd);
  TPlayer* newcomer = run.Rejoin(killed.Slot);
  ASSERT_NE(newcomer, nullptr) << "slot " << killed.Slot << " did not come back";
  run.StartTraffic();
  run.PumpMs(1000);
  run.Drain();
  run.Check();
}

TEST(RelayAbuse, SlowlorisAndAFullCapLeaveRoomForNewcomers) {
  TAbuseRun run;
  ASSERT_TRUE(run.StartServer());
  for (int slot = 1; slot <= 5; ++slot) ASSERT_NE(run.Join(HonestHost, slot), nullptr);
  run.StartTraffic();
  const int64_t end = MonotonicUs() + 8000000;

  // Slowloris: as many connections as the cap from two addresses, each
  // dribbling a byte of a line now and then. The server keeps as many as
  // an address may have and closes the rest at once.
  const std::string dribble = StateLine(0, 1, 2);
  std::vector<TAbuser> slow;
  for (int i = 0; i < Cap; ++i) {
    const int fd = ConnectLoopback(run.Port(), Host(4 + i % 2));
    ASSERT_GE(fd, 0);
    slow.push_back(TAbuser(fd));
  }
  int64_t nextDribble = 0;
  std::size_t dribbler = 0, dribbled = 0;
  run.FAbuse = [&](int64_t now) {
    if (now < nextDribble) return;
    nextDribble = now + 1000000 / Cap;  // each one byte a second
    TAbuser& a = slow[dribbler++ % slow.size()];
    if (a.StillOpen() && a.Push(dribble.substr(dribbled % dribble.size(), 1))) ++dribbled;
  };
  auto openCount = [&] {
    int open = 0;
    for (auto& a : slow) open += a.StillOpen() ? 1 : 0;
    return open;
  };
  run.PumpMs(3000, [&] { return openCount() <= 2 * PerAddress; });
  run.PumpMs(300);
  EXPECT_EQ(openCount(), 2 * PerAddress) << "connections kept from two addresses";

  // Newcomers from elsewhere still get in: the server relays to them.
  for (int n = 7; n <= 9; ++n) {
    const int fd = ConnectLoopback(run.Port(), Host(n));
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(run.HearsTraffic(fd, 2000)) << "a newcomer from " << Host(n);
    close(fd);
  }

  // The whole cap filled from more addresses; one more is closed at once,
  // whatever its address; once some go, there is room again.
  std::vector<int> fillers;
  const int open = 5 + openCount();
  for (int i = 0; i < Cap - open; ++i) {
    const int fd = ConnectLoopback(run.Port(), Host(10 + i / PerAddress));
    ASSERT_GE(fd, 0);
    fillers.push_back(fd);
  }
  run.PumpMs(300);
  for (int n = 0; n < 3; ++n) {
    TAbuser beyond(ConnectLoopback(run.Port(), Host(20 + n)));
    ASSERT_GE(beyond.Fd, 0);
    EXPECT_TRUE(run.PumpMs(2000, [&] { return !beyond.StillOpen(); })) << "connection " << Cap + 1 + n;
    close(beyond.Fd);
  }
  for (std::size_t i = 0; i < fillers.size(); ++i) i % 2 ? HardClose(fillers[i]) : void(close(fillers[i]));
  const int fd = ConnectLoopback(run.Port(), Host(30));
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(run.HearsTraffic(fd, 2000)) << "a newcomer once the cap has room";
  close(fd);

  run.Pump(end);
  run.Drain();
  std::printf("slowloris run: %d connections from two addresses, %zu bytes dribbled, %zu to fill the cap\n", Cap,
              dribbled, fillers.size());
  run.Check();
  for (auto& a : slow) close(a.Fd);
}

TEST(RelayAbuse, ConnectStormLeavesASlotForANewcomer) {
  TAbuseRun run;
  ASSERT_TRUE(run.StartServer());
  for (int slot = 1; slot <= 5; ++slot) ASSERT_NE(run.Join(HonestHost, slot), nullptr);
  run.StartTraffic();

  // Thirty connections from two addresses, each connecting, staying up to
  // 150 ms and going again, in four ways: a plain close, a reset, a close
  // after reading what came, and a close after half a line.
  struct TStormer {
    int Fd = -1;
    int64_t AtUs = 0;  // when to connect, or to go
    int Way = 0;
  };
  std::vector<TStormer> storm(30);
  std::mt19937 random(7771);
  int cycles = 0;
  const int64_t stormEnd = MonotonicUs() + 6000000;
  run.FAbuse = [&](int64_t now) {
    int connects = 0;
    for (std::size_t i = 0; i < storm.size(); ++i) {
      TStormer& s = storm[i];
      if (s.Fd < 0 && now >= s.AtUs && now < stormEnd && connects < 4) {
        ++connects;
        s.Fd = ConnectLoopback(run.Port(), Host(5 + int(i) / 15));
        s.AtUs = now + int64_t(random() % 150000);
        s.Way = int(random() % 4);
        cycles += s.Fd >= 0 ? 1 : 0;
      } else if (s.Fd >= 0 && now >= s.AtUs) {
        std::string sink;
        if (s.Way == 2) ReadSome(s.Fd, sink);
        if (s.Way == 3) send(s.Fd, "0/1/2", 5, MSG_NOSIGNAL | MSG_DONTWAIT);
        s.Way == 1 ? HardClose(s.Fd) : void(close(s.Fd));
        s.Fd = -1;
        s.AtUs = now + int64_t(random() % 50000);
      }
    }
  };
  run.Pump(stormEnd + 200000);
  run.FAbuse = nullptr;
  for (auto& s : storm)
    if (s.Fd >= 0) close(s.Fd);

  // Every slot the storm held came back: a newcomer gets the lowest free one.
  constexpr int FirstFree = 6;
  int told = -1;
  TPlayer* newcomer = run.Rejoin(FirstFree, &told);
  ASSERT_NE(newcomer, nullptr) << "after the storm a newcomer was told " << told;
  run.StartTraffic();
  run.PumpMs(1000);
  run.Drain();
  std::printf("storm run: %d connections made and dropped\n", cycles);
  run.Check();
}

// Slot holders that never play give their slots back after --idle-seconds,
// whatever else they send; one address holds no more than its share; a
// newcomer that finds no free slot is told so at once and hears the game.
TEST(RelayAbuse, IdleHoldersAndAGreedyAddressLeaveSlotsForPlayers) {
  constexpr int IdleSeconds = 2, Share = 4;
  TAbuseRun run;
  ASSERT_TRUE(run.StartServer({"--idle-seconds", std::to_string(IdleSeconds), "--slots-per-address",
                               std::to_string(Share)}));
  // Honest players from one address, up to its share.
  for (int slot = 1; slot <= Share; ++slot) ASSERT_NE(run.Join(HonestHost, slot), nullptr);
  run.StartTraffic();

  // Eight silent connections from one address: its share of slots, then slot
  // 0 at once.
  std::vector<TAbuser> silent, chatty;
  std::vector<int> told;
  for (int i = 0; i < 8; ++i) {
    const int fd = ConnectLoopback(run.Port(), Host(2));
    ASSERT_GE(fd, 0);
    TFramer framer(TFramerRole::Client);
    told.push_back(run.AwaitHandshake(fd, framer, 1000));
    silent.push_back(TAbuser(fd));
  }
  EXPECT_EQ(told, (std::vector<int>{5, 6, 7, 8, 0, 0, 0, 0})) << "handshakes of one address's newcomers";
  // Two from another that keep alive with what no player would hear: empty
  // lines, junk, a line in another's name, a leave line for another slot.
  for (int slot = 9; slot <= 10; ++slot) {
    const int fd = ConnectLoopback(run.Port(), Host(3));
    ASSERT_GE(fd, 0);
    TFramer framer(TFramerRole::Client);
    EXPECT_EQ(run.AwaitHandshake(fd, framer, 1000), slot);
    chatty.push_back(TAbuser(fd));
  }
  int64_t nextKeepAlive = 0;
  run.FAbuse = [&](int64_t now) {
    if (now < nextKeepAlive) return;
    nextKeepAlive = now + 300000;
    for (auto& a : chatty)
      if (a.StillOpen()) a.Push("////////xyz/\xFF/1/-1/0/1/0/0/0/100/f/2/0/1/2/3/4/5/6/7/");
    for (auto& a : silent) a.StillOpen();
  };

  // Every slot is taken now: a newcomer from elsewhere hears so at once, and
  // the game.
  {
    const int fd = ConnectLoopback(run.Port(), Host(6));
    ASSERT_GE(fd, 0);
    TFramer framer(TFramerRole::Client);
    const int64_t start = MonotonicUs();
    EXPECT_EQ(run.AwaitHandshake(fd, framer, 2000), 0) << "a full server's newcomer";
    EXPECT_LT(MonotonicUs() - start, 1000000) << "the slot-0 handshake came late";
    EXPECT_TRUE(run.HearsTraffic(fd, 2000)) << "a newcomer with no slot hears the game";
    close(fd);
  }

  // The silent and the chatty holders go once their idle time is up; the
  // players, who play, stay.
  auto closedHolders = [&] {
    int n = 0;
    for (int i = 0; i < Share; ++i) n += silent[std::size_t(i)].StillOpen() ? 0 : 1;
    for (auto& a : chatty) n += a.StillOpen() ? 0 : 1;
    return n;
  };
  EXPECT_TRUE(run.PumpMs((IdleSeconds + 3) * 1000, [&] { return closedHolders() == Share + 2; }))
      << closedHolders() << " of " << Share + 2 << " idle holders closed";
  EXPECT_GE(run.NewLogLines("idle slot "), Share + 2);
  // The slots are players' again: honest newcomers from another address get them.
  std::vector<int> newcomers;
  for (int slot : {5, 6}) {
    newcomers.push_back(ConnectLoopback(run.Port(), Host(7)));
    ASSERT_GE(newcomers.back(), 0);
    TFramer framer(TFramerRole::Client);
    EXPECT_EQ(run.AwaitHandshake(newcomers.back(), framer), slot);
  }
  for (int fd : newcomers) close(fd);
  run.Drain();
  run.Check();
  for (auto& a : silent) close(a.Fd);
  for (auto& a : chatty) close(a.Fd);
}

// Sixteen connections from one address send empty messages as fast as
// loopback takes them, each starting again once closed. Their junk costs them
// their connections, not the players their latency.
TEST(RelayAbuse, JunkFloodsAreClosedAndCostThePlayersNothing) {
  TAbuseRun run;
  ASSERT_TRUE(run.StartServer());
  for (int slot = 1; slot <= 4; ++slot) ASSERT_NE(run.Join(HonestHost, slot), nullptr);
  run.StartTraffic();

  const std::string junk(64 * 1024, '/');
  std::vector<int> flooders(PerAddress, -1);
  int connects = 0, closes = 0;
  int64_t sent = 0;
  const int64_t end = MonotonicUs() + 6000000;
  run.FAbuse = [&](int64_t now) {
    for (int& fd : flooders) {
      if (fd >= 0) {
        std::string sink;
        if (!ReadSome(fd, sink)) {
          close(fd);
          fd = -1;
          ++closes;
          continue;
        }
        const ssize_t put = send(fd, junk.data(), junk.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (put > 0) sent += put;
      } else if (now < end) {
        fd = ConnectLoopback(run.Port(), Host(5));
        connects += fd >= 0 ? 1 : 0;
      }
    }
  };
  const int64_t cpuBefore = CpuTicks(run.ServerPid());
  run.Pump(end);
  const int64_t cpuTicks = CpuTicks(run.ServerPid()) - cpuBefore;
  run.FAbuse = nullptr;
  for (int fd : flooders)
    if (fd >= 0) close(fd);
  run.Drain();
  std::printf("junk run: %d connections sent %lld bytes, %d closed by the server; server CPU %lld ticks in 6 s\n",
              connects, (long long)sent, closes, (long long)cpuTicks);
  EXPECT_GE(closes, PerAddress) << "every flooder is closed for its junk";
  EXPECT_GE(run.NewLogLines("overrun slot "), PerAddress) << "the log says why";
  run.Check();
}

TEST(RelayAbuse, KilledServerLeavesClientsStanding) {
  TAbuseRun run;
  ASSERT_TRUE(run.StartServer());
  std::vector<int> raw;
  for (int i = 0; i < 3; ++i) {
    TFramer framer(TFramerRole::Client);
    const int fd = ConnectLoopback(run.Port());
    ASSERT_GE(fd, 0);
    ASSERT_EQ(run.AwaitHandshake(fd, framer), i + 1);
    raw.push_back(fd);
  }

  // A real client connection, in the game on slot 4, under a client core.
  TClientLink nowhere;
  TGameClient game(TGameClientSetup{}, nowhere);
  game.ChooseTeam(0);
  const TWorld& world = game.World();
  TCapturingReporter reporter;
  TClientConnection client(reporter);
  client.FOnMessage = [&game](std::string_view message) { game.Receive(message); };
  client.SetPort(quint16(run.Port()));
  client.Connect("127.0.0.1");
  for (int64_t end = MonotonicUs() + WaitMs * 1000; MonotonicUs() < end && world.FMySlot == 0; SleepMs(5))
    QCoreApplication::processEvents();
  ASSERT_TRUE(client.Active());
  ASSERT_EQ(world.FMySlot, 4);

  // Mid-game: lines flowing both ways.
  for (int i = 0; i < 5; ++i) {
    client.SendText(BuildStateLine({4, i, 0, 1, 0, 0, 0, 100}));
    const std::string line = BuildStateLine({1, 100 + i, 200, 1, 0, 0, 0, 100});
    send(raw[0], line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    QCoreApplication::processEvents();
    SleepMs(20);
  }
  for (int64_t end = MonotonicUs() + WaitMs * 1000; MonotonicUs() < end && world.Players[1].X != 104; SleepMs(5))
    QCoreApplication::processEvents();
  EXPECT_EQ(world.Players[1].X, 104);

  run.StopServerHard();

  for (int fd : raw) {
    TAbuser peer(fd);
    bool closed = false;
    for (int64_t end = MonotonicUs() + WaitMs * 1000; MonotonicUs() < end && !closed; SleepMs(10))
      closed = !peer.StillOpen();
    EXPECT_TRUE(closed);
    close(fd);
  }
  for (int64_t end = MonotonicUs() + WaitMs * 1000; MonotonicUs() < end && client.Active(); SleepMs(5))
    QCoreApplication::processEvents();
  EXPECT_FALSE(client.Active());
  // Sending and leaving after the loss are harmless, and nothing was reported.
  client.SendText(BuildStateLine({4, 9, 0, 1, 0, 0, 0, 100}));
  client.SendToDisconnect(game.LeaveLine());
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
