/*
 * Runs one epoll set per listener behind a single Qt notifier. Listen binds and listens on every
 * IPv4 address, adds the listening socket under ListenTag and starts the notifier, whose wake-ups
 * call FOnReady. Dispatch reports the set's events by tag. AcceptWaiting takes new connections,
 * which the caller registers with Add, and Watch turns write interest on or off. SendWaiting
 * drains an outbox as far as the kernel allows. Running out of descriptors mutes the listening
 * socket until a short timer re-arms it.
 */
#include "server/EpollSockets.h"

#include <QSocketNotifier>

#include <arpa/inet.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr int EventsPerWake = 64;
constexpr int AcceptsPerWake = 64;  // the rest of a burst on the next turn of the loop
constexpr int AcceptPauseMs = 100;  // out of descriptors: try again after this
constexpr int Backlog = 128;

QString LastError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Registers or changes fd in the set. The tag comes back in data.u64 with each event, so callers
// tell sockets apart by tag, not by descriptor. True when epoll_ctl succeeded.
bool Control(int epollFd, int op, int fd, uint32_t events, uint64_t tag) {
  epoll_event e{};
  e.events = events;
  e.data.u64 = tag;
  return epoll_ctl(epollFd, op, fd, &e) == 0;
}

}  // namespace

// EINTR counts too: the interrupted call is simply tried again on a later wake-up.
bool TemporarilyUnavailable(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR; }

// Sends the front of the outbox again and again until it is empty or the kernel takes no more. A
// full send buffer returns true with the rest still queued. MSG_NOSIGNAL keeps a vanished peer
// from raising SIGPIPE.
bool SendWaiting(int fd, TOutbox& outbox) {
  while (!outbox.Empty()) {
    const std::string_view bytes = outbox.Pending();
    const ssize_t put = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (put > 0) {
      outbox.Consume(std::size_t(put));
      continue;
    }
    // Reached only when send took nothing. A put of 0 gives false as well; only a negative put
    // with a temporary errno means try later.
    return put < 0 && TemporarilyUnavailable(errno);
  }
  return true;
}

TEpollListener::TEpollListener() {
  // Single-shot: each pause set by PauseAccepting restores EPOLLIN on the listening socket exactly
  // once.
  FAcceptPause.setSingleShot(true);
  QObject::connect(&FAcceptPause, &QTimer::timeout,
                   [this] { Control(FEpollFd, EPOLL_CTL_MOD, FListenFd, EPOLLIN, ListenTag); });
}

TEpollListener::~TEpollListener() { Unlisten(); }

// The notifier goes first, before the epoll fd it watches is closed. Both descriptors end at -1,
// so a second call closes nothing.
void TEpollListener::Unlisten() {
  FReady.reset();
  FAcceptPause.stop();
  if (FListenFd >= 0) close(FListenFd);
  if (FEpollFd >= 0) close(FEpollFd);
  FListenFd = FEpollFd = -1;
  FPort = 0;
}

// Every failure after the socket exists goes through fail. It closes whatever was opened, so a
// later Listen on another port starts from nothing.
bool TEpollListener::Listen(quint16 port, QString* error) {
  if (FListenFd >= 0) {
    if (error) *error = "already listening";
    return false;
  }
  auto fail = [&](const QString& reason) {
    if (error) *error = reason;
    Unlisten();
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
  // With port 0 the kernel picks a free port. getsockname reads back the port it chose, so Port()
  // reports the real one.
  socklen_t length = sizeof address;
  if (getsockname(FListenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return fail(LastError());
  FEpollFd = epoll_create1(EPOLL_CLOEXEC);
  if (FEpollFd < 0) return fail(LastError());
  if (!Control(FEpollFd, EPOLL_CTL_ADD, FListenFd, EPOLLIN, ListenTag)) return fail(LastError());
  FPort = ntohs(address.sin_port);
  // One notifier on the epoll fd stands for every socket in the set: the set becomes readable
  // whenever any member has an event.
  FReady = std::make_unique<QSocketNotifier>(FEpollFd, QSocketNotifier::Read);
  QObject::connect(FReady.get(), &QSocketNotifier::activated, [this] {
    if (FOnReady) FOnReady();
  });
  return true;
}

void TEpollListener::AcceptWaiting(int sendBuffer,
                                   const std::function<void(int fd, const sockaddr_in& peer)>& accepted) {
  for (int i = 0; i < AcceptsPerWake; ++i) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    const int fd =
        accept4(FListenFd, reinterpret_cast<sockaddr*>(&address), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      // ECONNABORTED means the peer gave up before the accept, and more connections may still be
      // waiting. Any other error, EAGAIN included, ends the burst.
      if (errno == ECONNABORTED || errno == EINTR) continue;
      // On a descriptor or memory shortage the connection stays in the backlog, so the listener
      // would stay readable and wake the loop again at once.
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) PauseAccepting();
      return;
    }
    // Without it Nagle holds a message until the previous one is acked, up
    // to the peer's 40 ms delayed ack.
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // A small fixed buffer: left to itself the kernel grows it to megabytes
    // for a peer that stops reading.
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
    accepted(fd, address);
  }
}

void TEpollListener::PauseAccepting() {
  // The listening socket stays readable; watching it now would spin.
  Control(FEpollFd, EPOLL_CTL_MOD, FListenFd, 0, ListenTag);
  FAcceptPause.start(AcceptPauseMs);
}

void TEpollListener::Dispatch(const std::function<void(uint64_t tag, bool writable, bool readable)>& event) {
  epoll_event events[EventsPerWake];
  // Timeout 0 only polls, since the notifier has already reported that the set is ready.
  const int n = epoll_wait(FEpollFd, events, EventsPerWake, 0);
  for (int i = 0; i < n; ++i)
    event(events[i].data.u64, events[i].events & EPOLLOUT, events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR));
}

// Watched for reading only; write interest is added later through Watch.
bool TEpollListener::Add(int fd, uint64_t tag) { return Control(FEpollFd, EPOLL_CTL_ADD, fd, EPOLLIN, tag); }

void TEpollListener::Watch(int fd, uint64_t tag, bool writable) {
  Control(FEpollFd, EPOLL_CTL_MOD, fd, EPOLLIN | (writable ? unsigned(EPOLLOUT) : 0u), tag);
}
