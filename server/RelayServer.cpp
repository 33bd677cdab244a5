#include "server/RelayServer.h"

#include <QSocketNotifier>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace {

constexpr TConnectionId ListenTag = 0;  // connection ids start at 1
constexpr int EventsPerWake = 64;
constexpr int AcceptsPerWake = 64;      // the rest of a burst on the next turn of the loop
constexpr int AcceptPauseMs = 100;      // out of descriptors: try again after this
constexpr int Backlog = 128;

QString LastError() { return QString::fromLocal8Bit(std::strerror(errno)); }

bool TemporarilyUnavailable(int error) {
  return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

}  // namespace

TRelayServer::TRelayServer(TRelayCore& core, QObject* parent) : QObject(parent), FCore(core) {
  FClock.start();
  FExpiry.setSingleShot(true);
  FExpiry.setTimerType(Qt::PreciseTimer);
  connect(&FExpiry, &QTimer::timeout, this, &TRelayServer::Expire);
  FAcceptPause.setSingleShot(true);
  connect(&FAcceptPause, &QTimer::timeout, this, [this] {
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.u64 = ListenTag;
    epoll_ctl(FEpollFd, EPOLL_CTL_MOD, FListenFd, &e);
  });
}

TRelayServer::~TRelayServer() {
  FEpollReady.reset();
  for (const auto& [id, peer] : FPeers) close(peer.Fd);
  if (FListenFd >= 0) close(FListenFd);
  if (FEpollFd >= 0) close(FEpollFd);
}

bool TRelayServer::Listen(quint16 port, QString* error) {
  if (FListenFd >= 0) {
    if (error) *error = "already listening";
    return false;
  }
  auto fail = [&](const QString& reason) {
    if (error) *error = reason;
    if (FListenFd >= 0) close(FListenFd);
    if (FEpollFd >= 0) close(FEpollFd);
    FListenFd = FEpollFd = -1;
    return false;
  };
  FListenFd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (FListenFd < 0) return fail(LastError());
  // As QTcpServer does: a restarted server gets its port back at once.
  const int one = 1;
  setsockopt(FListenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  address.sin_port = htons(port);
  if (bind(FListenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(FListenFd, Backlog) != 0)
    return fail(LastError());
  socklen_t length = sizeof address;
  if (getsockname(FListenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return fail(LastError());
  FEpollFd = epoll_create1(EPOLL_CLOEXEC);
  if (FEpollFd < 0) return fail(LastError());
  epoll_event e{};
  e.events = EPOLLIN;
  e.data.u64 = ListenTag;
  if (epoll_ctl(FEpollFd, EPOLL_CTL_ADD, FListenFd, &e) != 0) return fail(LastError());
  FPort = ntohs(address.sin_port);
  FEpollReady = std::make_unique<QSocketNotifier>(FEpollFd, QSocketNotifier::Read);
  connect(FEpollReady.get(), &QSocketNotifier::activated, this, &TRelayServer::EpollReady);
  return true;
}

void TRelayServer::EpollReady() {
  // Level-triggered: whatever is left past EventsPerWake wakes the loop again.
  epoll_event events[EventsPerWake];
  const int n = epoll_wait(FEpollFd, events, EventsPerWake, 0);
  for (int i = 0; i < n; ++i) {
    const TConnectionId id = events[i].data.u64;
    if (id == ListenTag) {
      ServerSocket1ClientConnect();
      continue;
    }
    // An earlier event of this batch may have closed it; ids are never reused.
    if ((events[i].events & EPOLLOUT) && FPeers.count(id)) FlushUnsent(id);
    if ((events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR)) && FPeers.count(id))
      ServerSocket1ClientRead(id);
  }
  ArmExpiry();
}

void TRelayServer::ServerSocket1ClientConnect() {
  for (int i = 0; i < AcceptsPerWake; ++i) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    const int fd =
        accept4(FListenFd, reinterpret_cast<sockaddr*>(&address), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == ECONNABORTED || errno == EINTR) continue;
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) PauseAccepting();
      return;
    }
    // Without it Nagle holds a relayed message until the previous one is
    // acked, up to the peer's 40 ms delayed ack.
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // A small fixed buffer: left to itself the kernel grows it to megabytes
    // for a peer that stops reading.
    const int sendBuffer = KernelSendBuffer;
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
    const TConnectionId id = FNextId++;
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.u64 = id;
    if (epoll_ctl(FEpollFd, EPOLL_CTL_ADD, fd, &e) != 0) {
      close(fd);
      continue;
    }
    FPeers[id].Fd = fd;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    FOut.Clear();
    FCore.Connect(id, text, ntohs(address.sin_port), FClock.elapsed(), FOut);
    Apply();
  }
}

void TRelayServer::PauseAccepting() {
  // The listening socket stays readable; watching it now would spin.
  epoll_event e{};
  e.data.u64 = ListenTag;
  epoll_ctl(FEpollFd, EPOLL_CTL_MOD, FListenFd, &e);
  FAcceptPause.start(AcceptPauseMs);
}

void TRelayServer::ServerSocket1ClientRead(TConnectionId id) {
  const int fd = FPeers.at(id).Fd;
  const ssize_t got = recv(fd, FReadBuffer.data(), FReadBuffer.size(), 0);
  if (got < 0 && TemporarilyUnavailable(errno)) return;
  if (got <= 0) {
    ServerSocket1ClientDisconnect(id);
    return;
  }
  FOut.Clear();
  FCore.Read(id, std::string_view(FReadBuffer.data(), std::size_t(got)), FClock.elapsed(), FOut);
  Apply();
}

void TRelayServer::ServerSocket1ClientDisconnect(TConnectionId id) {
  CloseSocket(id);
  FOut.Clear();
  FCore.Disconnect(id, FOut);
  Apply();
}

void TRelayServer::Expire() {
  FExpiryAtMs = -1;
  FOut.Clear();
  FCore.Expire(FClock.elapsed(), FOut);
  Apply();
  ArmExpiry();
}

void TRelayServer::ArmExpiry() {
  const auto at = FCore.NextExpiryMs();
  if (!at) {
    FExpiry.stop();
    FExpiryAtMs = -1;
    return;
  }
  if (*at == FExpiryAtMs && FExpiry.isActive()) return;
  FExpiryAtMs = *at;
  FExpiry.start(int(std::clamp<int64_t>(*at - FClock.elapsed(), 0, INT_MAX)));
}

void TRelayServer::Apply() {
  FApplying = true;
  ApplyOutput();
  // A send that failed stands for the connection's disconnect event, and a
  // kick asked for meanwhile for the host's act: both come after the event
  // whose output was being carried out.
  while (!FFailed.empty() || !FKicks.empty()) {
    FOut.Clear();
    if (!FFailed.empty()) {
      const TConnectionId id = FFailed.front();
      FFailed.erase(FFailed.begin());
      if (!FPeers.count(id)) continue;  // the core has closed it meanwhile
      CloseSocket(id);
      FCore.Disconnect(id, FOut);
    } else {
      const int slot = FKicks.front();
      FKicks.erase(FKicks.begin());
      FCore.Kick(slot, FOut);
    }
    ApplyOutput();
  }
  FApplying = false;
}

void TRelayServer::ApplyOutput() {
  for (const TSend& send : FOut.Sends) Send(send.To, FOut.Bytes(send));
  for (TConnectionId id : FOut.Close) CloseSocket(id);
  if (FOnLog)
    for (const auto& line : FOut.Log) FOnLog(line);
  if (FOut.PlayerCount && FOnPlayerCount) FOnPlayerCount(*FOut.PlayerCount);
  if (FOnSlots && (!FOut.Holdings.empty() || !FOut.Reports.empty())) FOnSlots(FOut);
}

void TRelayServer::Kick(int slot) {
  FKicks.push_back(slot);
  if (FApplying) return;
  FOut.Clear();
  Apply();
  ArmExpiry();
}

void TRelayServer::Send(TConnectionId to, std::string_view message) {
  const auto it = FPeers.find(to);
  if (it == FPeers.end() || it->second.Failed) return;
  TPeer& peer = it->second;
  if (!peer.Unsent.Empty()) {
    // Behind what waits, in order; dropped whole when it does not fit.
    peer.Unsent.Add(message);
    return;
  }
  const ssize_t put = send(peer.Fd, message.data(), message.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  if (put < 0 && !TemporarilyUnavailable(errno)) {
    peer.Failed = true;
    FFailed.push_back(to);
    return;
  }
  // The rest of a begun message always waits, or the stream would lose its framing.
  peer.Unsent.Add(message, put > 0 ? std::size_t(put) : 0);
  if (!peer.Unsent.Empty()) WatchWritable(to, peer, true);
}

void TRelayServer::FlushUnsent(TConnectionId id) {
  TPeer& peer = FPeers.at(id);
  while (!peer.Unsent.Empty()) {
    const std::string_view bytes = peer.Unsent.Pending();
    const ssize_t put = send(peer.Fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (put > 0) {
      peer.Unsent.Consume(std::size_t(put));
      continue;
    }
    if (put < 0 && TemporarilyUnavailable(errno)) return;
    ServerSocket1ClientDisconnect(id);
    return;
  }
  WatchWritable(id, peer, false);
}

void TRelayServer::WatchWritable(TConnectionId id, const TPeer& peer, bool writable) {
  epoll_event e{};
  e.events = EPOLLIN | (writable ? unsigned(EPOLLOUT) : 0u);
  e.data.u64 = id;
  epoll_ctl(FEpollFd, EPOLL_CTL_MOD, peer.Fd, &e);
}

void TRelayServer::CloseSocket(TConnectionId id) {
  const auto it = FPeers.find(id);
  if (it == FPeers.end()) return;
  close(it->second.Fd);  // leaves the epoll set with it
  FPeers.erase(it);
}
