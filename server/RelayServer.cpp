#include "server/RelayServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

TRelayServer::TRelayServer(TRelayCore& core, QObject* parent) : QObject(parent), FCore(core) {
  FClock.start();
  FExpiry.setSingleShot(true);
  FExpiry.setTimerType(Qt::PreciseTimer);
  connect(&FExpiry, &QTimer::timeout, this, &TRelayServer::Expire);
  FListener.FOnReady = [this] { EpollReady(); };
}

TRelayServer::~TRelayServer() {
  for (const auto& [id, peer] : FPeers) close(peer.Fd);
}

bool TRelayServer::Listen(quint16 port, QString* error) { return FListener.Listen(port, error); }

void TRelayServer::EpollReady() {
  FListener.Dispatch([this](TConnectionId id, bool writable, bool readable) {
    if (id == TEpollListener::ListenTag) {
      ServerSocket1ClientConnect();
      return;
    }
    // An earlier event of this batch may have closed it; ids are never reused.
    if (writable && FPeers.count(id)) FlushUnsent(id);
    if (readable && FPeers.count(id)) ServerSocket1ClientRead(id);
  });
  ArmExpiry();
}

void TRelayServer::ServerSocket1ClientConnect() {
  FListener.AcceptWaiting(KernelSendBuffer, [this](int fd, const sockaddr_in& address) {
    const TConnectionId id = FNextId++;
    if (!FListener.Add(fd, id)) {
      close(fd);
      return;
    }
    FPeers[id].Fd = fd;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    FOut.Clear();
    FCore.Connect(id, text, ntohs(address.sin_port), FClock.elapsed(), FOut);
    Apply();
  });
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
  // Every relayed line moves its sender's idle time on: a timer armed for
  // earlier stays and finds out when it fires, rather than being re-armed
  // on every wake-up.
  if (FExpiry.isActive() && FExpiryAtMs <= *at) return;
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
  if (!SendWaiting(peer.Fd, peer.Unsent)) {
    ServerSocket1ClientDisconnect(id);
    return;
  }
  if (peer.Unsent.Empty()) WatchWritable(id, peer, false);
}

void TRelayServer::WatchWritable(TConnectionId id, const TPeer& peer, bool writable) {
  FListener.Watch(peer.Fd, id, writable);
}

void TRelayServer::CloseSocket(TConnectionId id) {
  const auto it = FPeers.find(id);
  if (it == FPeers.end()) return;
  close(it->second.Fd);  // leaves the epoll set with it
  FPeers.erase(it);
}
