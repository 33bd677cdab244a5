/*
 * Implements the fleet's network and clock on POSIX. ConnectTcp opens a non-blocking socket and
 * waits at most timeoutMs for the connection. TSocketLink moves bytes without blocking, reporting
 * how many moved or nullopt on failure. TSocketNet::Wait polls every link together with the quit
 * descriptor, reading each link's descriptor through a cast, so it only accepts links made by
 * Connect.
 */
#include "bots/BotSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

bool WouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

// A connected socket, or -1 with the reason in `error`.
int ConnectTcp(uint32_t address, uint16_t port, int timeoutMs, std::string* error) {
  // SOCK_NONBLOCK makes connect return at once with EINPROGRESS instead of waiting.
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    *error = std::strerror(errno);
    return -1;
  }
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(address);
  int result = connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  if (result != 0 && errno == EINPROGRESS) {
    pollfd p{fd, POLLOUT, 0};
    result = poll(&p, 1, timeoutMs);
    // A poll timeout gives up, naming the limit in whole seconds: 2500 ms reads as 2 s.
    if (result == 0) {
      close(fd);
      *error = "no answer within " + std::to_string(timeoutMs / 1000) + " s";
      return -1;
    }
    int failure = 0;
    socklen_t length = sizeof failure;
    // Once the socket is writable, SO_ERROR holds the connect's outcome; a failed poll overrides
    // it with its own errno, and errno is set so the shared report below can use it.
    getsockopt(fd, SOL_SOCKET, SO_ERROR, &failure, &length);
    if (result < 0) failure = errno;
    result = failure ? -1 : 0;
    errno = failure;
  }
  if (result != 0) {
    *error = std::strerror(errno);
    close(fd);
    return -1;
  }
  const int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  return fd;
}

}  // namespace

TSocketLink::~TSocketLink() { close(FFd); }

std::optional<std::size_t> TSocketLink::SendSome(std::string_view bytes) {
  std::size_t taken = 0;
  while (taken < bytes.size()) {
    // MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of SIGPIPE; a zero-byte send
    // also falls to the failure branch.
    const ssize_t sent = send(FFd, bytes.data() + taken, bytes.size() - taken, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent > 0) {
      taken += static_cast<std::size_t>(sent);
    } else if (sent < 0 && errno == EINTR) {
      continue;
    } else if (sent < 0 && WouldBlock(errno)) {
      break;
    } else {
      return std::nullopt;
    }
  }
  return taken;
}

std::optional<std::size_t> TSocketLink::Receive(std::span<char> buffer) {
  // recv into no room returns 0, which would read as the server's end.
  if (buffer.empty()) return 0;
  for (;;) {
    // Returns the count read, 0 when nothing is waiting, and nullopt when the server has closed
    // (recv gives 0) or on any other error.
    const ssize_t got = recv(FFd, buffer.data(), buffer.size(), MSG_DONTWAIT);
    if (got > 0) return static_cast<std::size_t>(got);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && WouldBlock(errno)) return 0;
    return std::nullopt;
  }
}

void TSocketLink::ShutdownWrite() { shutdown(FFd, SHUT_WR); }

uint16_t TSocketLink::LocalPort() const {
  sockaddr_in own{};
  socklen_t length = sizeof own;
  // 0 when the name can't be read or the socket isn't IPv4.
  if (getsockname(FFd, reinterpret_cast<sockaddr*>(&own), &length) != 0 || own.sin_family != AF_INET) return 0;
  return ntohs(own.sin_port);
}

std::unique_ptr<TBotLink> TSocketNet::Connect(uint32_t address, uint16_t port, int timeoutMs, std::string* error) {
  const int fd = ConnectTcp(address, port, timeoutMs, error);
  if (fd < 0) return nullptr;
  return std::make_unique<TSocketLink>(fd);
}

TWake TSocketNet::Wait(std::span<TBotLink* const> links, int timeoutMs) {
  // The quit descriptor is at index 0, followed by each link in order.
  std::vector<pollfd> fds{pollfd{FQuitFd, POLLIN, 0}};
  for (TBotLink* link : links) fds.push_back(pollfd{static_cast<TSocketLink*>(link)->Fd(), POLLIN, 0});
  // A poll cut short by a signal reports Ready rather than Failed.
  if (poll(fds.data(), fds.size(), timeoutMs) < 0) return errno == EINTR ? TWake::Ready : TWake::Failed;
  // The quit request before the sockets: a flood must not hide it.
  if (fds[0].revents == 0) return TWake::Ready;
  // Emptied, so the request is reported once and a later wait does not spin.
  char bytes[64];
  while (read(FQuitFd, bytes, sizeof bytes) > 0) {
  }
  return TWake::Quit;
}

int64_t TMonotonicClock::NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  // Whole milliseconds from an arbitrary start that wall-clock changes never move, so the
  // difference between two calls is a true interval.
  return int64_t{t.tv_sec} * 1000 + t.tv_nsec / 1000000;
}
