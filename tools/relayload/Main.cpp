// relayload: drives a relay on 127.0.0.1 with ten steady clients and reports
// delivery, latency and the relay's CPU per relayed line, for ServerDorvex and
// for the epoll reference relay in the same run. Optionally times the client's
// start-up to its first title picture.
//
//   relayload --server build/bin/ServerDorvex [--ref build/bin/refrelay]
//             [--seconds 10] [--rates 10,45] [--clients 10] [--idle 5]
//             [--repeat 3] [--client build/bin/ClientDorvex --game game [--client-runs 5]]
//
// A state line carries the sender's sequence number in X and its send time
// (microseconds of CLOCK_MONOTONIC mod 2^31) in Y.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "protocol/FieldReader.h"
#include "protocol/Framer.h"
#include "protocol/Messages.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/HeadlessServer.h"
#include "tests/support/Loopback.h"
#include "tests/support/ProcFigures.h"

namespace {

constexpr int64_t Wrap = int64_t(1) << 31;
constexpr int WaitMs = 5000;

struct TOptions {
  std::string Server, Ref, Client, Game;
  int Seconds = 10;
  std::vector<int> Rates{10, 45};
  int Clients = 10;
  int IdleSeconds = 5;
  int ClientRuns = 5;
  int Repeat = 3;  // alternating rounds of both relays; medians are reported
};

struct TRunFigures {
  int Rate = 0;
  int64_t Sent = 0, Expected = 0, Delivered = 0, OutOfOrder = 0, Foreign = 0;
  double P50Us = 0, P99Us = 0, MaxUs = 0;
  int64_t CpuNs = 0, CpuTicks = 0;
  double CpuNsPerLine() const { return Delivered ? double(CpuNs) / double(Delivered) : 0; }
};

struct TRelayFigures {
  std::string Name;
  bool Ok = false;
  std::string Failure;
  int IdleSeconds = 0;
  int64_t IdleCpuNs = 0, IdleCpuTicks = 0, IdleWakeups = 0;
  int64_t HwmKb = 0;
  std::vector<TRunFigures> Runs;
};

struct TLoadClient {
  int Fd = -1;
  int Slot = 0;
  TFramer Framer{TFramerRole::Client};
  int64_t NextSendUs = 0;
  int32_t Seq = 0;                   // lines sent in this run
  std::vector<int32_t> Expect;       // next sequence number expected, by sender slot
};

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

double Percentile(std::vector<int64_t>& v, double p) {
  if (v.empty()) return 0;
  const std::size_t k = std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5));
  std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(k), v.end());
  return double(v[k]);
}

class TLoad {
public:
  explicit TLoad(std::vector<std::unique_ptr<TLoadClient>>& clients) : FClients(clients) {
    FEpoll = epoll_create1(EPOLL_CLOEXEC);
    for (std::size_t i = 0; i < clients.size(); ++i) {
      epoll_event e{};
      e.events = EPOLLIN;
      e.data.u64 = i;
      epoll_ctl(FEpoll, EPOLL_CTL_ADD, clients[i]->Fd, &e);
    }
  }
  ~TLoad() { close(FEpoll); }

  // One run at `rate` lines/s per client for `seconds`, then up to 3 s to drain.
  TRunFigures Run(int rate, int seconds) {
    TRunFigures f;
    f.Rate = rate;
    FLatencies.clear();
    FLatencies.reserve(std::size_t(rate) * std::size_t(seconds) * FClients.size() * FClients.size());
    const int64_t period = 1000000 / rate;
    const int64_t start = MonotonicUs() + 20000;
    for (std::size_t i = 0; i < FClients.size(); ++i) {
      auto& c = *FClients[i];
      c.Seq = 0;
      c.Expect.assign(MaxSlot + 1, 0);
      c.NextSendUs = start + period * int64_t(i) / int64_t(FClients.size());
    }
    FFigures = &f;
    const int64_t stopSending = start + int64_t(seconds) * 1000000;
    const int64_t stopAll = stopSending + 3000000;
    for (int64_t now = MonotonicUs(); now < stopAll; now = MonotonicUs()) {
      int64_t next = stopAll;
      if (now < stopSending) {
        for (auto& c : FClients) {
          if (c->NextSendUs <= now) Send(*c, now);
          next = std::min(next, c->NextSendUs);
        }
      } else if (Complete()) {
        break;
      }
      const int64_t waitUs = std::max<int64_t>(0, std::min(next, stopAll) - MonotonicUs());
      Poll(int((waitUs + 999) / 1000));
    }
    for (auto& c : FClients) f.Sent += c->Seq;
    f.Expected = f.Sent * int64_t(FClients.size() - 1);
    f.P50Us = Percentile(FLatencies, 0.50);
    f.P99Us = Percentile(FLatencies, 0.99);
    f.MaxUs = FLatencies.empty() ? 0 : double(*std::max_element(FLatencies.begin(), FLatencies.end()));
    FFigures = nullptr;
    return f;
  }

  // Reads whatever arrives for `ms`; used to let a relay settle.
  void Quiet(int ms) {
    const int64_t end = MonotonicUs() + int64_t(ms) * 1000;
    for (int64_t now = MonotonicUs(); now < end; now = MonotonicUs()) Poll(int((end - now + 999) / 1000));
  }

private:
  void Send(TLoadClient& c, int64_t now) {
    const int32_t y = int32_t(now % Wrap);
    const std::string line = BuildStateLine({c.Slot, c.Seq, y, 1, 0, 0, 0, 100});
    const ssize_t put = send(c.Fd, line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (put == ssize_t(line.size())) ++c.Seq;
    c.NextSendUs += 1000000 / FFigures->Rate;
    // A late wake-up does not turn into a burst.
    if (c.NextSendUs < now - 100000) c.NextSendUs = now;
  }

  bool Complete() const {
    for (const auto& r : FClients)
      for (const auto& s : FClients)
        if (r.get() != s.get() && r->Expect[std::size_t(s->Slot)] != s->Seq) return false;
    return true;
  }

  void Poll(int timeoutMs) {
    epoll_event events[32];
    const int n = epoll_wait(FEpoll, events, 32, timeoutMs);
    for (int i = 0; i < n; ++i) Receive(*FClients[events[i].data.u64]);
  }

  void Receive(TLoadClient& c) {
    char buffer[65536];
    const ssize_t got = recv(c.Fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (got <= 0) return;
    const int64_t now = MonotonicUs();
    for (const auto& m : c.Framer.Feed(std::string_view(buffer, std::size_t(got)))) {
      if (!FFigures) continue;
      const auto s = ParseStateLine(m);
      if (!s || s->Slot == c.Slot) {
        ++FFigures->Foreign;
        continue;
      }
      int32_t& expect = c.Expect[std::size_t(s->Slot)];
      if (s->X != expect) ++FFigures->OutOfOrder;
      if (s->X >= expect) expect = s->X + 1;
      ++FFigures->Delivered;
      FLatencies.push_back(((now % Wrap) - s->Y + Wrap) % Wrap);
    }
  }

  std::vector<std::unique_ptr<TLoadClient>>& FClients;
  int FEpoll = -1;
  TRunFigures* FFigures = nullptr;
  std::vector<int64_t> FLatencies;
};

std::string MakeTempDir() {
  char pattern[] = "/tmp/relayload.XXXXXX";
  const char* dir = mkdtemp(pattern);
  return dir ? dir : "/tmp";
}

TRelayFigures MeasureRelay(const std::string& name, const std::vector<std::string>& argv,
                           const TOptions& o) {
  TRelayFigures r;
  r.Name = name;
  const std::string dir = MakeTempDir();
  THeadlessServer relay;
  if (!relay.Start(argv, dir)) {
    r.Failure = "no listening line from " + argv[0];
    return r;
  }
  const int port = relay.FPort;
  const pid_t pid = relay.FProcess.Pid();

  std::vector<std::unique_ptr<TLoadClient>> clients;
  for (int i = 0; i < o.Clients; ++i) {
    auto c = std::make_unique<TLoadClient>();
    c->Fd = ConnectLoopback(port);
    if (c->Fd < 0 || (c->Slot = ReadHandshake(*c)) == 0) {
      r.Failure = "client " + std::to_string(i + 1) + " got no slot";
      return r;
    }
    clients.push_back(std::move(c));
  }

  {
    TLoad load(clients);
    load.Quiet(500);
    // Idle: connected clients, nothing sent.
    const int64_t ns0 = CpuNs(pid), t0 = CpuTicks(pid), w0 = ContextSwitches(pid);
    load.Quiet(o.IdleSeconds * 1000);
    r.IdleCpuNs = CpuNs(pid) - ns0;
    r.IdleCpuTicks = CpuTicks(pid) - t0;
    r.IdleWakeups = ContextSwitches(pid) - w0;
    r.IdleSeconds = o.IdleSeconds;

    for (int rate : o.Rates) {
      const int64_t ns = CpuNs(pid), ticks = CpuTicks(pid);
      TRunFigures f = load.Run(rate, o.Seconds);
      f.CpuNs = CpuNs(pid) - ns;
      f.CpuTicks = CpuTicks(pid) - ticks;
      r.Runs.push_back(f);
      load.Quiet(300);
    }
  }
  r.HwmKb = StatusFigure(pid, "VmHWM");
  r.Ok = relay.FProcess.Running();
  if (!r.Ok) r.Failure = "the relay ended during the run";
  for (auto& c : clients) close(c->Fd);
  relay.Stop();
  std::filesystem::remove_all(dir);
  return r;
}

struct TClientFigures {
  std::vector<double> StartupMs;
  int64_t HwmKb = 0;
  std::string Failure;
};

TClientFigures MeasureClient(const TOptions& o) {
  TClientFigures f;
  const std::string dir = MakeTempDir();
  for (int run = 0; run < o.ClientRuns; ++run) {
    TChildProcess client;
    const int64_t launched = MonotonicUs();
    if (!client.Start({o.Client}, o.Game, dir + "/client" + std::to_string(run) + ".log",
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
  std::filesystem::remove_all(dir);
  return f;
}

void PrintRelay(const TRelayFigures& r) {
  std::printf("\n== %s ==\n", r.Name.c_str());
  if (!r.Failure.empty()) std::printf("FAILED: %s\n", r.Failure.c_str());
  std::printf("idle %ds with clients connected: cpu %.3f ms (%lld ticks), main-thread wake-ups %lld\n",
              r.IdleSeconds, double(r.IdleCpuNs) / 1e6, (long long)r.IdleCpuTicks, (long long)r.IdleWakeups);
  std::printf("%6s %8s %10s %10s %6s %8s %8s %8s %10s %8s %12s\n", "rate", "sent", "expected", "delivered",
              "order", "p50 us", "p99 us", "max us", "cpu ms", "ticks", "cpu ns/line");
  for (const auto& f : r.Runs)
    std::printf("%6d %8lld %10lld %10lld %6lld %8.0f %8.0f %8.0f %10.1f %8lld %12.0f\n", f.Rate,
                (long long)f.Sent, (long long)f.Expected, (long long)f.Delivered, (long long)f.OutOfOrder,
                f.P50Us, f.P99Us, f.MaxUs, double(f.CpuNs) / 1e6, (long long)f.CpuTicks, f.CpuNsPerLine());
  std::printf("peak memory VmHWM %lld kB\n", (long long)r.HwmKb);
}

std::optional<TOptions> ParseOptions(int argc, char** argv) {
  TOptions o;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i], value = argv[i + 1];
    if (key == "--server") o.Server = value;
    else if (key == "--ref") o.Ref = value;
    else if (key == "--client") o.Client = value;
    else if (key == "--game") o.Game = value;
    else if (key == "--seconds") o.Seconds = std::clamp(std::atoi(value.c_str()), 1, 300);
    else if (key == "--clients") o.Clients = std::clamp(std::atoi(value.c_str()), 2, MaxSlot);
    else if (key == "--idle") o.IdleSeconds = std::clamp(std::atoi(value.c_str()), 1, 60);
    else if (key == "--repeat") o.Repeat = std::clamp(std::atoi(value.c_str()), 1, 20);
    else if (key == "--client-runs") o.ClientRuns = std::clamp(std::atoi(value.c_str()), 1, 50);
    else if (key == "--rates") {
      o.Rates.clear();
      for (std::size_t at = 0; at < value.size();) {
        const auto comma = std::min(value.find(',', at), value.size());
        o.Rates.push_back(std::clamp(std::atoi(value.substr(at, comma - at).c_str()), 1, 1000));
        at = comma + 1;
      }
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
                 "usage: relayload --server PATH [--ref PATH] [--seconds N] [--rates 10,45] [--clients N]\n"
                 "                 [--idle N] [--repeat N] [--client PATH --game DIR [--client-runs N]]\n");
    return 2;
  }
  const TOptions& o = *options;
  bool ok = true;

  if (!o.Server.empty()) {
    const std::vector<std::string> serverArgv{std::filesystem::absolute(o.Server).string(), "--headless",
                                              "--port", "0"};
    const std::vector<std::string> refArgv{std::filesystem::absolute(o.Ref).string(), "--port", "0",
                                           "--lifetime", "600"};
    std::vector<TRelayFigures> servers, refs;
    // Alternating, so a busy machine weighs on both alike.
    for (int round = 0; round < o.Repeat; ++round) {
      std::printf("\n#### round %d of %d\n", round + 1, o.Repeat);
      for (int k = 0; k < 2; ++k) {
        const bool serverTurn = (k == 0) == (round % 2 == 0);
        auto figures = MeasureRelay(serverTurn ? "ServerDorvex" : "refrelay", serverTurn ? serverArgv : refArgv, o);
        PrintRelay(figures);
        for (const auto& f : figures.Runs)
          ok = ok && figures.Ok && f.Delivered == f.Expected && f.OutOfOrder == 0;
        ok = ok && figures.Ok;
        (serverTurn ? servers : refs).push_back(std::move(figures));
      }
    }
    auto median = [](std::vector<double> v) {
      std::sort(v.begin(), v.end());
      return v.empty() ? 0.0 : v[v.size() / 2];
    };
    std::printf("\n== medians over %d rounds: ServerDorvex | refrelay | ratio ==\n", o.Repeat);
    for (std::size_t i = 0; i < o.Rates.size(); ++i) {
      std::vector<double> sp99, rp99, scpu, rcpu;
      for (const auto& s : servers)
        if (i < s.Runs.size()) sp99.push_back(s.Runs[i].P99Us), scpu.push_back(s.Runs[i].CpuNsPerLine());
      for (const auto& r : refs)
        if (i < r.Runs.size()) rp99.push_back(r.Runs[i].P99Us), rcpu.push_back(r.Runs[i].CpuNsPerLine());
      const double a = median(sp99), b = median(rp99), c = median(scpu), d = median(rcpu);
      std::printf("rate %d/s: p99 %.0f us | %.0f us | %.2f (goal <= 1.5); cpu/line %.1f us | %.1f us | %.2f (goal <= 2)\n",
                  o.Rates[i], a, b, b > 0 ? a / b : 0.0, c / 1000, d / 1000, d > 0 ? c / d : 0.0);
    }
    std::vector<double> sidle, ridle, shwm, rhwm;
    for (const auto& s : servers) sidle.push_back(double(s.IdleCpuNs) / 1e6), shwm.push_back(double(s.HwmKb));
    for (const auto& r : refs) ridle.push_back(double(r.IdleCpuNs) / 1e6), rhwm.push_back(double(r.HwmKb));
    std::printf("idle %d s with %d clients: cpu %.3f ms | %.3f ms; peak memory %.0f kB | %.0f kB\n",
                o.IdleSeconds, o.Clients, median(sidle), median(ridle), median(shwm), median(rhwm));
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
