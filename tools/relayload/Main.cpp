// relayload: drives a relay on loopback and reports delivery, latency and the
// relay's CPU per relayed line, for ServerDorvex and for the bare reference
// relay (refrelay) in the same run. Optionally times the client's start-up to
// its first title picture.
//
//   relayload --server build/bin/ServerDorvex [--ref build/bin/refrelay]
//             [--base OTHER/ServerDorvex] [--channel busy|quiet]
//             [--loads 10x10,10x45,64x40] [--seconds 10] [--idle 5] [--repeat 3]
//             [--client build/bin/ClientDorvex --game game [--client-runs 5]]
//
// --base compares with another ServerDorvex (an earlier build, say) in place
// of the reference relay, started the same way. --channel busy has every
// sender of ServerDorvex (not of the other relay) also open the match
// channel, prove its slot, and keep it busy the whole run: a chat line a
// second (the most the server takes), a ping a second, a new name every 5 s,
// and an answer to every ping. The CPU per relayed line then includes the
// channel's. --channel quiet opens the channels and only answers pings.
//
// A load "CxR" is C connections of which the first min(C, 10) get slots and
// send R state lines a second each; all C receive. Those past ten connect
// after the senders, from 127.0.0.2 on (16 an address, the server's limit per
// address), and only read. Each load runs on a freshly started relay; the
// two relays take turns going first, round by round, and medians over the
// rounds are reported.
//
// A state line carries the sender's sequence number in X and its send time
// (microseconds of CLOCK_MONOTONIC mod 2^31) in Y. Every receiver checks, per
// sender, that X runs 0, 1, 2, ... with no gap or repeat.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "protocol/Framer.h"
#include "protocol/MatchCutter.h"
#include "protocol/MatchLimits.h"
#include "protocol/MatchLines.h"
#include "protocol/Messages.h"
#include "server/RelayCore.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Files.h"
#include "tests/support/HeadlessServer.h"
#include "tests/support/Latency.h"
#include "tests/support/Loopback.h"
#include "tests/support/ProcFigures.h"

namespace {

constexpr int WaitMs = 5000;
constexpr int DrainMs = 3000;  // after the last send, for the last lines
// The relays' cap on connections (refrelay keeps the same) and the server's
// limit per source address.
constexpr int MaxConnections = int(TRelayLimits{}.MaxConnections);
constexpr int ConnectionsPerAddress = int(TRelayLimits{}.MaxPerAddress);

struct TLoadSpec {
  int Connections = 10;  // 2..64
  int Rate = 10;         // lines/s per sender, 1..1000
  int Senders() const { return std::min(Connections, MaxSlot); }
  std::string Name() const { return std::to_string(Connections) + "x" + std::to_string(Rate); }
};

struct TOptions {
  std::string Server, Ref, Base, Client, Game;
  bool BusyChannel = false;
  bool QuietChannel = false;  // channels proven, then only the server's pings answered
  int Seconds = 10;
  std::vector<TLoadSpec> Loads{{10, 10}, {10, 45}, {64, 40}};
  int IdleSeconds = 5;
  int ClientRuns = 5;
  int Repeat = 3;  // alternating rounds of both relays; medians are reported
};

struct TRunFigures {
  TLoadSpec Load;
  bool Ok = false;
  std::string Failure;
  int64_t Sent = 0, Expected = 0, Delivered = 0, OutOfOrder = 0, Foreign = 0;
  double P50Us = 0, P99Us = 0, MaxUs = 0;
  int64_t CpuNs = 0, CpuTicks = 0;
  int64_t HwmKb = 0;
  int64_t ChannelIn = 0, ChannelOut = 0;  // match-channel lines sent to and read from the server
  // Idle, measured before the first load of a round only.
  int IdleSeconds = 0;
  int64_t IdleCpuNs = 0, IdleCpuTicks = 0, IdleWakeups = 0;
  double CpuNsPerLine() const { return Delivered ? double(CpuNs) / double(Delivered) : 0; }
  bool Clean() const { return Ok && Delivered == Expected && OutOfOrder == 0 && Foreign == 0; }
};

struct TLoadClient {
  int Fd = -1;
  int Slot = 0;                      // 0 for a reader
  TFramer Framer{TFramerRole::Client};
  int64_t NextSendUs = 0;
  int32_t Seq = 0;                   // lines sent in this run
  std::vector<int32_t> Expect;       // next sequence number expected, by sender slot
  bool Heard = false;                // a relayed line has come
  bool Told = false;                 // a slot was told after the one awaited (a reader: any slot)
  int ChannelFd = -1;                // the match channel, with --channel busy
  TMatchCutter Cutter;
  int64_t NextChannelUs = 0;
  int ChannelBeats = 0;
};

// Epoll keys past this are match channels.
constexpr uint64_t ChannelKey = 1000;

int LocalPort(int fd) {
  sockaddr_in local{};
  socklen_t size = sizeof local;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) != 0) return 0;
  return ntohs(local.sin_port);
}

bool SendLine(int fd, const std::string& line) {
  return !line.empty() && send(fd, line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT) == ssize_t(line.size());
}

// Opens the sender's match channel and waits for its welcome; false if none.
bool OpenChannel(TLoadClient& c, int relayPort) {
  c.ChannelFd = ConnectLoopback(relayPort + int(MatchPortOffset));
  if (c.ChannelFd < 0) return false;
  const THelloLine hello{MatchVersion, c.Slot, LocalPort(c.Fd), "Load " + std::to_string(c.Slot)};
  if (!SendLine(c.ChannelFd, BuildMatchLine(hello))) return false;
  timeval tv{0, 100000};
  setsockopt(c.ChannelFd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  const int64_t end = MonotonicUs() + WaitMs * 1000;
  char buffer[4096];
  while (MonotonicUs() < end) {
    const ssize_t got = recv(c.ChannelFd, buffer, sizeof buffer, 0);
    if (got == 0) return false;
    if (got < 0) continue;
    for (const std::string& line : c.Cutter.Feed(std::string_view(buffer, std::size_t(got))))
      if (line.starts_with("welcome ")) return true;
    if (c.Cutter.Overlong()) return false;
  }
  return false;
}

// Blocking read of the handshake, bounded by WaitMs. The slot, or 0.
int ReadHandshake(TLoadClient& c) {
  timeval tv{0, 100000};
  setsockopt(c.Fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  const int64_t end = MonotonicUs() + WaitMs * 1000;
  char buffer[512];
  while (MonotonicUs() < end) {
    const ssize_t got = recv(c.Fd, buffer, sizeof buffer, 0);
    if (got == 0) return 0;
    if (got < 0) continue;
    for (const auto& m : c.Framer.Feed(std::string_view(buffer, std::size_t(got))))
      if (const auto h = ParseHandshake(m)) return h->Slot;
  }
  return 0;
}

class TLoad {
public:
  TLoad(std::vector<std::unique_ptr<TLoadClient>>& clients, int senders, bool busy)
      : FClients(clients), FSenders(std::size_t(senders)), FBusy(busy) {
    FEpoll = epoll_create1(EPOLL_CLOEXEC);
    for (std::size_t i = 0; i < clients.size(); ++i) {
      epoll_event e{};
      e.events = EPOLLIN;
      e.data.u64 = i;
      epoll_ctl(FEpoll, EPOLL_CTL_ADD, clients[i]->Fd, &e);
      if (clients[i]->ChannelFd < 0) continue;
      e.data.u64 = ChannelKey + i;
      epoll_ctl(FEpoll, EPOLL_CTL_ADD, clients[i]->ChannelFd, &e);
    }
  }
  ~TLoad() { close(FEpoll); }

  // The first sender speaks once; true when every other connection hears it
  // within WaitMs, so all of them are in the relay's list before the run,
  // and none was told a slot it should not have been.
  bool WarmUp() {
    const auto& first = *FClients[0];
    const std::string probe = BuildStateLine({first.Slot, -1, 0, 1, 0, 0, 0, 100});
    if (send(first.Fd, probe.data(), probe.size(), MSG_NOSIGNAL) != ssize_t(probe.size())) return false;
    const int64_t end = MonotonicUs() + WaitMs * 1000;
    auto allHeard = [this] {
      for (std::size_t i = 1; i < FClients.size(); ++i)
        if (!FClients[i]->Heard) return false;
      return true;
    };
    for (int64_t now = MonotonicUs(); now < end && !allHeard(); now = MonotonicUs())
      Poll(int((end - now + 999) / 1000));
    for (const auto& c : FClients)
      if (c->Told) return false;
    return allHeard();
  }

  // One run at `rate` lines/s per sender for `seconds`, then up to DrainMs;
  // its delivery and latency figures into f, whose counts start at 0.
  void Run(int rate, int seconds, TRunFigures& f) {
    FLatencies.clear();
    FLatencies.reserve(std::size_t(rate) * std::size_t(seconds) * FSenders * (FClients.size() - 1));
    const int64_t period = 1000000 / rate;
    const int64_t start = MonotonicUs() + 20000;
    for (std::size_t i = 0; i < FClients.size(); ++i) {
      auto& c = *FClients[i];
      c.Seq = 0;
      c.Expect.assign(MaxSlot + 1, 0);
      c.NextSendUs = start + period * int64_t(i) / int64_t(FSenders);
      c.NextChannelUs = start + 1000000 * int64_t(i) / int64_t(FSenders);
    }
    FFigures = &f;
    FPeriodUs = period;
    const int64_t stopSending = start + int64_t(seconds) * 1000000;
    const int64_t stopAll = stopSending + DrainMs * 1000;
    for (int64_t now = MonotonicUs(); now < stopAll; now = MonotonicUs()) {
      int64_t next = stopAll;
      if (now < stopSending) {
        for (std::size_t i = 0; i < FSenders; ++i) {
          auto& c = *FClients[i];
          if (c.NextSendUs <= now) Send(c, now);
          next = std::min(next, c.NextSendUs);
          if (c.ChannelFd < 0 || !FBusy) continue;
          if (c.NextChannelUs <= now) Chatter(c);
          next = std::min(next, c.NextChannelUs);
        }
      } else if (Complete()) {
        break;
      }
      const int64_t waitUs = std::max<int64_t>(0, std::min(next, stopAll) - MonotonicUs());
      Poll(int((waitUs + 999) / 1000));
    }
    for (std::size_t i = 0; i < FSenders; ++i) f.Sent += FClients[i]->Seq;
    f.Expected = f.Sent * int64_t(FClients.size() - 1);
    f.P50Us = Percentile(FLatencies, 0.50);
    f.P99Us = Percentile(FLatencies, 0.99);
    f.MaxUs = FLatencies.empty() ? 0 : double(*std::max_element(FLatencies.begin(), FLatencies.end()));
    FFigures = nullptr;
  }

  // Reads whatever arrives for `ms`; used to let a relay settle.
  void Quiet(int ms) {
    const int64_t end = MonotonicUs() + int64_t(ms) * 1000;
    for (int64_t now = MonotonicUs(); now < end; now = MonotonicUs()) Poll(int((end - now + 999) / 1000));
  }

private:
  void Send(TLoadClient& c, int64_t now) {
    const std::string line = BuildStateLine({c.Slot, c.Seq, SendStamp(now), 1, 0, 0, 0, 100});
    const ssize_t put = send(c.Fd, line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (put == ssize_t(line.size())) ++c.Seq;
    c.NextSendUs += FPeriodUs;
    // A late wake-up does not turn into a burst.
    if (c.NextSendUs < now - 100000) c.NextSendUs = now;
  }

  // A second's worth of what a busy player says on the channel.
  void Chatter(TLoadClient& c) {
    const int beat = c.ChannelBeats++;
    std::string lines = BuildMatchLine(TSayLine{TChatTo::All, "load line " + std::to_string(beat)}) +
                        BuildMatchLine(TPingLine{uint32_t(beat)});
    if (beat % 5 == 0) lines += BuildMatchLine(TSetNameLine{"Load " + std::to_string(c.Slot) + "." + std::to_string(beat)});
    if (SendLine(c.ChannelFd, lines)) FFigures->ChannelIn += 2 + (beat % 5 == 0);
    c.NextChannelUs += 1000000;
  }

  void ReceiveChannel(TLoadClient& c) {
    char buffer[16384];
    const ssize_t got = recv(c.ChannelFd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (got <= 0) return;
    for (const std::string& line : c.Cutter.Feed(std::string_view(buffer, std::size_t(got)))) {
      if (FFigures) ++FFigures->ChannelOut;
      const auto parsed = ParseMatchServerLine(line);
      if (!parsed) continue;
      if (const auto* ping = std::get_if<TPingLine>(&*parsed)) {
        SendLine(c.ChannelFd, BuildMatchLine(TPongLine{ping->Token}));
        if (FFigures) ++FFigures->ChannelIn;
      }
    }
  }

  bool Complete() const {
    for (const auto& r : FClients)
      for (std::size_t i = 0; i < FSenders; ++i) {
        const auto& s = *FClients[i];
        if (r.get() != &s && r->Expect[std::size_t(s.Slot)] != s.Seq) return false;
      }
    return true;
  }

  void Poll(int timeoutMs) {
    epoll_event events[2 * MaxConnections];
    const int n = epoll_wait(FEpoll, events, 2 * MaxConnections, timeoutMs);
    for (int i = 0; i < n; ++i) {
      const uint64_t key = events[i].data.u64;
      if (key >= ChannelKey) ReceiveChannel(*FClients[key - ChannelKey]);
      else Receive(*FClients[key]);
    }
  }

  void Receive(TLoadClient& c) {
    char buffer[65536];
    const ssize_t got = recv(c.Fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (got <= 0) return;
    const int64_t now = MonotonicUs();
    for (const auto& m : c.Framer.Feed(std::string_view(buffer, std::size_t(got)))) {
      const auto s = ParseStateLine(m);
      if (!FFigures) {
        c.Heard = c.Heard || s.has_value();
        // A reader may hear that the server is full (slot 0), as ours says.
        const auto handshake = ParseHandshake(m);
        c.Told = c.Told || (handshake && handshake->Slot != 0);
        continue;
      }
      if (!s || s->Slot == c.Slot) {
        ++FFigures->Foreign;
        continue;
      }
      int32_t& expect = c.Expect[std::size_t(s->Slot)];
      if (s->X != expect) ++FFigures->OutOfOrder;
      if (s->X >= expect) expect = s->X + 1;
      ++FFigures->Delivered;
      FLatencies.push_back(SinceStamp(s->Y, now));
    }
  }

  std::vector<std::unique_ptr<TLoadClient>>& FClients;
  std::size_t FSenders;
  bool FBusy = false;  // the senders' channels talk
  int FEpoll = -1;
  TRunFigures* FFigures = nullptr;
  int64_t FPeriodUs = 0;
  std::vector<int64_t> FLatencies;
};

// Readers past the senders speak from 127.0.0.2, 127.0.0.3, ...
std::string ReaderSource(int reader) {
  return "127.0.0." + std::to_string(2 + reader / ConnectionsPerAddress);
}

struct TRelay {
  std::string Name;
  std::string Program;  // absolute
  bool IsServer = false;  // ServerDorvex, started as the tests start it; else the reference
  bool BusyChannel = false;  // its senders keep the match channel busy
  bool QuietChannel = false;  // its senders open the match channel and only answer pings
};

// One load on a fresh relay; with idleSeconds > 0, an idle stretch first.
TRunFigures MeasureLoad(const TRelay& relayProgram, const TLoadSpec& load, const TOptions& o, int idleSeconds) {
  TRunFigures f;
  f.Load = load;
  const TTempDir dir;  // outlives the relay and its log
  THeadlessServer relay;
  auto fail = [&](const std::string& why) {
    f.Failure = why;
    relay.Stop();
    return f;
  };
  const bool started = relayProgram.IsServer
                           ? relay.StartServer(relayProgram.Program, dir.Path())
                           : relay.Start({relayProgram.Program, "--port", "0", "--lifetime", "600"}, dir.Path());
  if (!started) return fail("no listening line from " + relayProgram.Program);
  const int port = relay.FPort;
  const pid_t pid = relay.FProcess.Pid();

  std::vector<std::unique_ptr<TLoadClient>> clients;
  struct TCloser {
    std::vector<std::unique_ptr<TLoadClient>>& Clients;
    ~TCloser() {
      for (auto& c : Clients) {
        close(c->Fd);
        if (c->ChannelFd >= 0) close(c->ChannelFd);
      }
    }
  } closer{clients};
  for (int i = 0; i < load.Connections; ++i) {
    auto c = std::make_unique<TLoadClient>();
    const bool sender = i < load.Senders();
    c->Fd = sender ? ConnectLoopback(port) : ConnectLoopback(port, ReaderSource(i - load.Senders()));
    if (c->Fd < 0) return fail("connection " + std::to_string(i + 1) + " could not connect");
    if (sender) {
      c->Slot = ReadHandshake(*c);
      if (c->Slot == 0) return fail("sender " + std::to_string(i + 1) + " got no slot");
      for (const auto& other : clients)
        if (other->Slot == c->Slot) return fail("slot " + std::to_string(c->Slot) + " given twice");
      if ((relayProgram.BusyChannel || relayProgram.QuietChannel) && !OpenChannel(*c, port))
        return fail("sender " + std::to_string(i + 1) + " got no welcome on the match channel");
    }
    clients.push_back(std::move(c));
  }

  TLoad run(clients, load.Senders(), relayProgram.BusyChannel);
  if (!run.WarmUp()) return fail("not every connection heard the first relayed line, or a reader was told a slot");
  run.Quiet(500);
  if (idleSeconds > 0) {
    const int64_t ns0 = CpuNs(pid), t0 = CpuTicks(pid), w0 = ContextSwitches(pid);
    run.Quiet(idleSeconds * 1000);
    f.IdleCpuNs = CpuNs(pid) - ns0;
    f.IdleCpuTicks = CpuTicks(pid) - t0;
    f.IdleWakeups = ContextSwitches(pid) - w0;
    f.IdleSeconds = idleSeconds;
  }
  const int64_t ns = CpuNs(pid), ticks = CpuTicks(pid);
  run.Run(load.Rate, o.Seconds, f);
  f.CpuNs = CpuNs(pid) - ns;
  f.CpuTicks = CpuTicks(pid) - ticks;
  f.HwmKb = StatusFigure(pid, "VmHWM");
  f.Ok = relay.FProcess.Running();
  if (!f.Ok) f.Failure = "the relay ended during the run";
  relay.Stop();
  return f;
}

struct TClientFigures {
  std::vector<double> StartupMs;
  int64_t HwmKb = 0;
  std::string Failure;
};

TClientFigures MeasureClient(const TOptions& o) {
  TClientFigures f;
  const TTempDir dir;
  for (int run = 0; run < o.ClientRuns; ++run) {
    TChildProcess client;
    const int64_t launched = MonotonicUs();
    if (!client.Start({o.Client}, o.Game, (dir / ("client" + std::to_string(run) + ".log")).string(),
                      {"QT_QPA_PLATFORM=offscreen", "DORVEX_STARTUP_PROBE=1"})) {
      f.Failure = "cannot start " + o.Client;
      break;
    }
    const std::string line = client.WaitForLog("first title ", 15000);
    if (line.empty()) {
      f.Failure = "no \"first title\" line within 15 s";
      break;
    }
    f.StartupMs.push_back(double(std::stoll(line.substr(12)) - launched) / 1000.0);
    SleepMs(1000);  // the title is up; its memory has settled
    f.HwmKb = std::max(f.HwmKb, StatusFigure(client.Pid(), "VmHWM"));
    client.Stop();
  }
  return f;
}

void PrintHeading() {
  std::printf("%-13s %6s %7s %9s %10s %6s %5s %8s %8s %8s %9s %6s %11s %9s\n", "relay", "load", "sent",
              "expected", "delivered", "order", "alien", "p50 us", "p99 us", "max us", "cpu ms", "ticks",
              "cpu ns/line", "VmHWM kB");
  std::printf("%-13s (channel: lines to the server / from it)\n", "");
}

void PrintRun(const std::string& relay, const TRunFigures& f) {
  if (f.IdleSeconds > 0)
    std::printf("%-13s idle %d s with %d connections: cpu %.3f ms (%lld ticks), main-thread wake-ups %lld\n",
                relay.c_str(), f.IdleSeconds, f.Load.Connections, double(f.IdleCpuNs) / 1e6,
                (long long)f.IdleCpuTicks, (long long)f.IdleWakeups);
  if (!f.Failure.empty()) std::printf("%-13s %6s FAILED: %s\n", relay.c_str(), f.Load.Name().c_str(), f.Failure.c_str());
  std::printf("%-13s %6s %7lld %9lld %10lld %6lld %5lld %8.0f %8.0f %8.0f %9.1f %6lld %11.0f %9lld\n",
              relay.c_str(), f.Load.Name().c_str(), (long long)f.Sent, (long long)f.Expected,
              (long long)f.Delivered, (long long)f.OutOfOrder, (long long)f.Foreign, f.P50Us, f.P99Us, f.MaxUs,
              double(f.CpuNs) / 1e6, (long long)f.CpuTicks, f.CpuNsPerLine(), (long long)f.HwmKb);
  if (f.ChannelIn > 0 || f.ChannelOut > 0)
    std::printf("%-13s %6s channel %lld / %lld\n", relay.c_str(), f.Load.Name().c_str(), (long long)f.ChannelIn,
                (long long)f.ChannelOut);
  std::fflush(stdout);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

std::optional<std::vector<TLoadSpec>> ParseLoads(const std::string& text) {
  std::vector<TLoadSpec> loads;
  for (std::size_t at = 0; at < text.size() && loads.size() < 16;) {
    const std::size_t comma = std::min(text.find(',', at), text.size());
    const std::string item = text.substr(at, comma - at);
    const auto x = item.find('x');
    if (x == std::string::npos) return std::nullopt;
    TLoadSpec load{std::atoi(item.substr(0, x).c_str()), std::atoi(item.substr(x + 1).c_str())};
    if (load.Connections < 2 || load.Connections > MaxConnections || load.Rate < 1 || load.Rate > 1000)
      return std::nullopt;
    loads.push_back(load);
    at = comma + 1;
  }
  if (loads.empty()) return std::nullopt;
  return loads;
}

std::optional<TOptions> ParseOptions(int argc, char** argv) {
  TOptions o;
  if (argc % 2 == 0) return std::nullopt;  // an option without its value
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i], value = argv[i + 1];
    if (key == "--server") o.Server = value;
    else if (key == "--ref") o.Ref = value;
    else if (key == "--base") o.Base = value;
    else if (key == "--channel") {
      if (value != "busy" && value != "quiet") return std::nullopt;
      o.BusyChannel = value == "busy";
      o.QuietChannel = value == "quiet";
    }
    else if (key == "--client") o.Client = value;
    else if (key == "--game") o.Game = value;
    else if (key == "--seconds") o.Seconds = std::clamp(std::atoi(value.c_str()), 1, 300);
    else if (key == "--idle") o.IdleSeconds = std::clamp(std::atoi(value.c_str()), 0, 60);
    else if (key == "--repeat") o.Repeat = std::clamp(std::atoi(value.c_str()), 1, 20);
    else if (key == "--client-runs") o.ClientRuns = std::clamp(std::atoi(value.c_str()), 1, 50);
    else if (key == "--loads") {
      auto loads = ParseLoads(value);
      if (!loads) return std::nullopt;
      o.Loads = *loads;
    } else return std::nullopt;
  }
  if (o.Server.empty() && o.Client.empty()) return std::nullopt;
  if (o.Ref.empty() && !o.Server.empty())
    o.Ref = (std::filesystem::path(argv[0]).parent_path() / "refrelay").string();
  if (!o.Client.empty() && o.Game.empty()) o.Game = "game";
  // The programs start in other folders.
  if (!o.Game.empty()) o.Game = std::filesystem::absolute(o.Game).string();
  if (!o.Client.empty()) o.Client = std::filesystem::absolute(o.Client).string();
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  const auto options = ParseOptions(argc, argv);
  if (!options) {
    std::fprintf(stderr,
                 "usage: relayload --server PATH [--ref PATH | --base PATH] [--channel busy]\n"
                 "                 [--loads CxR,...] [--seconds N] [--idle N]\n"
                 "                 [--repeat N] [--client PATH --game DIR [--client-runs N]]\n"
                 "  --base    another ServerDorvex to compare with, in place of the reference relay\n"
                 "  --channel busy: --server's senders keep the match channel busy;\n"
                 "            quiet: they open it and only answer the server's pings\n"
                 "  --loads   default 10x10,10x45,64x40: C connections (2..64), the first ten of\n"
                 "            which send R lines/s (1..1000); all of them receive\n"
                 "  --idle    seconds idle before each round's first load (0: none)\n");
    return 2;
  }
  const TOptions& o = *options;
  bool ok = true;

  if (!o.Server.empty()) {
    const TRelay relays[2] = {
        {o.BusyChannel ? "ServerD+chan" : o.QuietChannel ? "ServerD+quiet" : "ServerDorvex",
         std::filesystem::absolute(o.Server).string(), true, o.BusyChannel, o.QuietChannel},
        o.Base.empty() ? TRelay{"refrelay", std::filesystem::absolute(o.Ref).string(), false, false, false}
                       : TRelay{"base", std::filesystem::absolute(o.Base).string(), true, false, false}};
    // [relay][round][load]; relay 0 is ServerDorvex, 1 the reference.
    std::vector<std::vector<TRunFigures>> figures[2];
    for (int round = 0; round < o.Repeat; ++round) {
      std::printf("\n#### round %d of %d\n", round + 1, o.Repeat);
      PrintHeading();
      // Alternating, so a busy machine weighs on both alike.
      for (int k = 0; k < 2; ++k) {
        const int relay = (k == 0) == (round % 2 == 0) ? 0 : 1;
        std::vector<TRunFigures> runs;
        for (std::size_t l = 0; l < o.Loads.size(); ++l) {
          runs.push_back(MeasureLoad(relays[relay], o.Loads[l], o, l == 0 ? o.IdleSeconds : 0));
          PrintRun(relays[relay].Name, runs.back());
          ok = ok && runs.back().Clean();
        }
        figures[relay].push_back(std::move(runs));
      }
    }

    std::printf("\n== medians over %d rounds: %s | %s | ratio ==\n", o.Repeat, relays[0].Name.c_str(),
                relays[1].Name.c_str());
    for (std::size_t l = 0; l < o.Loads.size(); ++l) {
      std::vector<double> p99[2], cpu[2], hwm[2];
      for (int relay = 0; relay < 2; ++relay)
        for (const auto& round : figures[relay]) {
          p99[relay].push_back(round[l].P99Us);
          cpu[relay].push_back(round[l].CpuNsPerLine());
          hwm[relay].push_back(double(round[l].HwmKb));
        }
      const double sp = Median(p99[0]), rp = Median(p99[1]), sc = Median(cpu[0]), rc = Median(cpu[1]);
      std::printf("load %s (%d senders x %d/s, %d receivers): p99 %.0f us | %.0f us | %.2f; "
                  "cpu/line %.0f ns | %.0f ns | %.2f; VmHWM %.0f kB | %.0f kB\n",
                  o.Loads[l].Name().c_str(), o.Loads[l].Senders(), o.Loads[l].Rate, o.Loads[l].Connections,
                  sp, rp, rp > 0 ? sp / rp : 0.0, sc, rc, rc > 0 ? sc / rc : 0.0, Median(hwm[0]),
                  Median(hwm[1]));
    }
    if (o.IdleSeconds > 0) {
      std::vector<double> idle[2], wakeups[2];
      for (int relay = 0; relay < 2; ++relay)
        for (const auto& round : figures[relay]) {
          idle[relay].push_back(double(round[0].IdleCpuNs) / 1e6);
          wakeups[relay].push_back(double(round[0].IdleWakeups));
        }
      std::printf("idle %d s with %d connections: cpu %.3f ms | %.3f ms; wake-ups %.0f | %.0f\n", o.IdleSeconds,
                  o.Loads[0].Connections, Median(idle[0]), Median(idle[1]), Median(wakeups[0]),
                  Median(wakeups[1]));
    }
    std::printf("%s\n", ok ? "every line delivered once and in order, every run"
                           : "FAILED: a line went missing, came twice, out of order or to its sender, or a run failed");
  }

  if (!o.Client.empty()) {
    auto c = MeasureClient(o);
    std::printf("\n== ClientDorvex start-up (offscreen, %s) ==\n", o.Game.c_str());
    if (!c.Failure.empty()) std::printf("FAILED: %s\n", c.Failure.c_str());
    std::sort(c.StartupMs.begin(), c.StartupMs.end());
    for (double ms : c.StartupMs) std::printf("launch to first title: %.1f ms\n", ms);
    if (!c.StartupMs.empty())
      std::printf("median %.1f ms over %zu runs; peak memory VmHWM %lld kB\n",
                  c.StartupMs[c.StartupMs.size() / 2], c.StartupMs.size(), (long long)c.HwmKb);
    ok = ok && c.Failure.empty();
  }
  return ok ? 0 : 1;
}
