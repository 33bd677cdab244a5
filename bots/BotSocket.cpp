#include "bots/BotSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

int ConnectTcp(uint32_t address, uint16_t port, int timeoutMs, std::string* error) {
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
    if (result == 0) {
      close(fd);
      *error = "no answer within " + std::to_string(timeoutMs / 1000) + " s";
      return -1;
    }
    int failure = 0;
    socklen_t length = sizeof failure;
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

namespace {

// Sends what it can of `bytes`; false on a failure other than a full socket.
bool SendSome(int fd, std::string_view& bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent > 0) {
      bytes.remove_prefix(static_cast<size_t>(sent));
    } else if (sent < 0 && errno == EINTR) {
      continue;
    } else {
      return sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
  }
  return true;
}

}  // namespace

TSendResult SendMessage(int fd, std::string& pending, std::string_view message) {
  if (!pending.empty()) {
    std::string_view rest = pending;
    if (!SendSome(fd, rest)) return TSendResult::Failed;
    pending = std::string(rest);
    if (!pending.empty()) return TSendResult::Dropped;
  }
  std::string_view rest = message;
  if (!SendSome(fd, rest)) return TSendResult::Failed;
  if (rest.size() == message.size()) return TSendResult::Dropped;
  pending = std::string(rest);
  return TSendResult::Sent;
}
