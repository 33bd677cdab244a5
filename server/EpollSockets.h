#pragma once
// What the relay's and the match channel's socket shells share: a
// non-blocking listening socket on every local IPv4 address in an epoll set
// of its own, watched by the Qt event loop through one notifier, so a wake-up
// costs Qt the same however many connections the set holds; and the taking of
// its waiting connections, which the shell owns from then on; and the
// sending of what a connection's outbox holds.
#include <QString>
#include <QTimer>

#include <netinet/in.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "server/Outbox.h"

class QSocketNotifier;

// A failed call on a non-blocking socket that may succeed later.
bool TemporarilyUnavailable(int error);

// Gives the socket what it will take of the outbox without waiting. False
// when the socket failed: the peer is gone.
bool SendWaiting(int fd, TOutbox& outbox);

class TEpollListener {
public:
  // The listening socket's tag in the set; the shells number their
  // connections from 1.
  static constexpr uint64_t ListenTag = 0;

  TEpollListener();
  ~TEpollListener();  // closes the listening socket and the set
  TEpollListener(const TEpollListener&) = delete;
  TEpollListener& operator=(const TEpollListener&) = delete;

  // False with a reason when the port cannot be had.
  bool Listen(quint16 port, QString* error);
  // Gives the port and the set back, so Listen may try another port. Only
  // before any connection has been added.
  void Unlisten();
  quint16 Port() const { return FPort; }

  // Takes a burst of waiting connections, each non-blocking, without Nagle
  // and with a kernel send buffer of `sendBuffer` bytes, and hands each to
  // `accepted`, which owns it from then on. The rest of a burst waits for the
  // next wake-up; out of descriptors, the listening socket rests a while.
  void AcceptWaiting(int sendBuffer, const std::function<void(int fd, const sockaddr_in& peer)>& accepted);

  // Hands each of the set's events, up to a batch (the rest wake the loop
  // again), to `event`: the tag, whether the socket takes writes again, and
  // whether it has input, its peer's close or an error to read.
  void Dispatch(const std::function<void(uint64_t tag, bool writable, bool readable)>& event);

  // Watches a connection under `tag`: always for reading, for writing while
  // `writable`. Add is false when the set cannot take it.
  bool Add(int fd, uint64_t tag);
  void Watch(int fd, uint64_t tag, bool writable);

  std::function<void()> FOnReady;  // the set has events; level-triggered

private:
  void PauseAccepting();

  int FListenFd = -1;
  int FEpollFd = -1;
  quint16 FPort = 0;
  std::unique_ptr<QSocketNotifier> FReady;  // goes before the epoll fd closes
  QTimer FAcceptPause;
};
