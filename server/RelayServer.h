#pragma once
// The relay's sockets: a thin shell that tells TRelayCore of each connect,
// read and disconnect, one event at a time and in that order per connection,
// and carries out each answer before the next event.
//
// Plain non-blocking sockets in one epoll set, which the Qt event loop watches
// through a single notifier: a wake-up costs Qt the same however many
// connections there are, and a relayed message costs one send() per peer with
// no write notifications unless a peer falls behind.
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/EpollSockets.h"
#include "server/Outbox.h"
#include "server/RelayCore.h"

class TRelayServer : public QObject {
  Q_OBJECT
public:
  // What a peer may have waiting in all: the kernel's send buffer (asked for
  // KernelSendBuffer, which Linux doubles) and the rest in the peer's outbox.
  // A peer that cannot keep up misses whole messages past this.
  static constexpr std::size_t MaxUnsent = 64 * 1024;
  static constexpr int KernelSendBuffer = 16 * 1024;
  static constexpr std::size_t MaxQueued = MaxUnsent - 2 * KernelSendBuffer;
  static constexpr std::size_t ReadBufferSize = 4096;

  explicit TRelayServer(TRelayCore& core, QObject* parent = nullptr);
  ~TRelayServer() override;

  // All local IPv4 addresses. False with a reason when the port cannot be had.
  bool Listen(quint16 port, QString* error);
  void Unlisten() { FListener.Unlisten(); }  // only before the event loop has run
  quint16 Port() const { return FListener.Port(); }

  // The host removes the player on the slot (TRelayCore::Kick). Asked for
  // while an output is being carried out, it follows that output.
  void Kick(int slot);

  std::function<void(const std::string&)> FOnLog;  // one line per event
  std::function<void(int)> FOnPlayerCount;
  // After an event's sends, when it held, freed or reported a slot: for the
  // match channel's roster.
  std::function<void(const TRelayOutput&)> FOnSlots;

private:
  struct TPeer {
    int Fd = -1;
    TOutbox Unsent{MaxQueued};
    bool Failed = false;  // a send failed; its disconnect is queued
  };

  void EpollReady();  // the notifier: handles what the epoll set reports
  void ServerSocket1ClientConnect();
  void ServerSocket1ClientRead(TConnectionId id);
  void ServerSocket1ClientDisconnect(TConnectionId id);
  void Expire();
  // Carries out FOut, then the disconnects its failed sends and the kicks it
  // led to, each in turn.
  void Apply();
  void ApplyOutput();
  void Send(TConnectionId to, std::string_view message);
  void FlushUnsent(TConnectionId id);
  void WatchWritable(TConnectionId id, const TPeer& peer, bool writable);
  // Closes the socket and forgets the peer; the core is told separately.
  void CloseSocket(TConnectionId id);
  void ArmExpiry();

  TRelayCore& FCore;
  TEpollListener FListener;
  std::unordered_map<TConnectionId, TPeer> FPeers;
  TConnectionId FNextId = 1;
  TRelayOutput FOut;                  // reused for every event
  std::vector<TConnectionId> FFailed;  // disconnects waiting for the current Apply to end
  std::vector<int> FKicks;             // kicks waiting for the current Apply to end
  bool FApplying = false;
  std::array<char, ReadBufferSize> FReadBuffer{};
  QElapsedTimer FClock;
  QTimer FExpiry;
  int64_t FExpiryAtMs = -1;  // what FExpiry is armed for
};
