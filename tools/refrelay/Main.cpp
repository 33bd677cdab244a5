// refrelay: the smallest relay that keeps ServerDorvex's rules (TRelayCore:
// slots, sender check, rate limit, framing), over plain epoll on 127.0.0.1.
// It exists only as the yardstick for relayload.
//   refrelay [--port N] [--lifetime SECONDS]
// Logs its listening line (server/ListeningLine.h) for 127.0.0.1, stops on
// SIGTERM/SIGINT or when its lifetime (default 600 s) is over.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

#include "server/ListeningLine.h"
#include "server/RelayCore.h"

namespace {

constexpr std::size_t MaxUnsent = 64 * 1024;  // as TRelayServer
constexpr std::size_t ReadChunk = 4096;       // as TRelayServer's read buffer

int64_t NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

struct TPeer {
  int Fd = -1;
  std::string Unsent;
};

class TRefRelay {
public:
  TRefRelay(int listenFd, int signalFd, int epollFd)
      : FListen(listenFd), FSignal(signalFd), FEpoll(epollFd) {}

  void Run(int64_t lifetimeMs) {
    const int64_t end = NowMs() + lifetimeMs;
    epoll_event events[64];
    while (!FStop) {
      const int64_t left = end - NowMs();
      if (left <= 0) break;
      const int n = epoll_wait(FEpoll, events, 64, int(left > 60000 ? 60000 : left));
      if (n < 0 && errno != EINTR) break;
      for (int i = 0; i < n; ++i) Handle(events[i]);
    }
    for (auto& [id, peer] : FPeers) close(peer.Fd);
  }

private:
  void Handle(const epoll_event& e) {
    const TConnectionId id = e.data.u64;
    if (id == ListenTag) return Accept();
    if (id == SignalTag) {
      FStop = true;
      return;
    }
    auto it = FPeers.find(id);
    if (it == FPeers.end()) return;
    if (e.events & EPOLLOUT) Flush(id, it->second);
    if (e.events & (EPOLLIN | EPOLLHUP | EPOLLERR)) ReadFrom(id);
  }

  void Accept() {
    // Bounded: at most one backlog's worth per wake-up.
    for (int i = 0; i < 128; ++i) {
      const int fd = accept4(FListen, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) return;
      const int one = 1;
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      const TConnectionId id = FNextId++;
      const TRelayOutput out = FCore.Connect(id, "127.0.0.1", NowMs());
      bool refused = false;
      for (TConnectionId c : out.Close) refused = refused || c == id;
      if (refused) {
        close(fd);
        continue;
      }
      FPeers[id] = TPeer{fd, {}};
      epoll_event e{};
      e.events = EPOLLIN;
      e.data.u64 = id;
      epoll_ctl(FEpoll, EPOLL_CTL_ADD, fd, &e);
      Apply(out);
    }
  }

  void ReadFrom(TConnectionId id) {
    char buffer[ReadChunk];
    const ssize_t got = read(FPeers[id].Fd, buffer, sizeof buffer);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (got <= 0) {
      Drop(id);
      return;
    }
    Apply(FCore.Read(id, std::string_view(buffer, std::size_t(got)), NowMs()));
  }

  void Drop(TConnectionId id) {
    auto it = FPeers.find(id);
    if (it == FPeers.end()) return;
    close(it->second.Fd);
    FPeers.erase(it);
    FCore.Disconnect(id);
  }

  void Flush(TConnectionId id, TPeer& peer) {
    while (!peer.Unsent.empty()) {
      const ssize_t put = send(peer.Fd, peer.Unsent.data(), peer.Unsent.size(), MSG_NOSIGNAL);
      if (put <= 0) break;
      peer.Unsent.erase(0, std::size_t(put));
    }
    epoll_event e{};
    e.events = EPOLLIN | (peer.Unsent.empty() ? 0u : unsigned(EPOLLOUT));
    e.data.u64 = id;
    epoll_ctl(FEpoll, EPOLL_CTL_MOD, peer.Fd, &e);
  }

  void Apply(const TRelayOutput& out) {
    for (const TSend& s : out.Sends) {
      auto it = FPeers.find(s.To);
      if (it == FPeers.end()) continue;
      TPeer& peer = it->second;
      if (peer.Unsent.size() > MaxUnsent) continue;  // a slow peer loses lines
      if (peer.Unsent.empty()) {
        const ssize_t put = send(peer.Fd, s.Bytes.data(), s.Bytes.size(), MSG_NOSIGNAL);
        const std::size_t done = put > 0 ? std::size_t(put) : 0;
        if (done == s.Bytes.size()) continue;
        peer.Unsent.assign(s.Bytes, done);
        epoll_event e{};
        e.events = EPOLLIN | EPOLLOUT;
        e.data.u64 = s.To;
        epoll_ctl(FEpoll, EPOLL_CTL_MOD, peer.Fd, &e);
      } else {
        peer.Unsent += s.Bytes;
      }
    }
    for (TConnectionId id : out.Close) Drop(id);
  }

  static constexpr TConnectionId ListenTag = ~TConnectionId(0);
  static constexpr TConnectionId SignalTag = ~TConnectionId(0) - 1;

  int FListen, FSignal, FEpoll;
  bool FStop = false;
  TRelayCore FCore;
  std::unordered_map<TConnectionId, TPeer> FPeers;
  TConnectionId FNextId = 1;
};

}  // namespace

int main(int argc, char** argv) {
  int port = 0;
  int64_t lifetimeS = 600;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--port") == 0) port = std::atoi(argv[i + 1]);
    else if (std::strcmp(argv[i], "--lifetime") == 0) lifetimeS = std::atoll(argv[i + 1]);
  }

  sigset_t mask;
  sigemptyset(&mask);
  sigaddset(&mask, SIGTERM);
  sigaddset(&mask, SIGINT);
  sigprocmask(SIG_BLOCK, &mask, nullptr);
  const int signalFd = signalfd(-1, &mask, SFD_NONBLOCK | SFD_CLOEXEC);

  const int listenFd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  const int one = 1;
  setsockopt(listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(uint16_t(port));
  if (bind(listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listenFd, 128) != 0) {
    std::fprintf(stderr, "refrelay: cannot listen: %s\n", std::strerror(errno));
    return 1;
  }
  socklen_t length = sizeof address;
  getsockname(listenFd, reinterpret_cast<sockaddr*>(&address), &length);

  const int epollFd = epoll_create1(EPOLL_CLOEXEC);
  epoll_event e{};
  e.events = EPOLLIN;
  e.data.u64 = ~uint64_t(0);
  epoll_ctl(epollFd, EPOLL_CTL_ADD, listenFd, &e);
  e.data.u64 = ~uint64_t(0) - 1;
  epoll_ctl(epollFd, EPOLL_CTL_ADD, signalFd, &e);

  std::printf("%s\n", ListeningLine("127.0.0.1", ntohs(address.sin_port)).c_str());
  std::fflush(stdout);
  TRefRelay(listenFd, signalFd, epollFd).Run(lifetimeS * 1000);
  std::printf("stopped\n");
  return 0;
}
