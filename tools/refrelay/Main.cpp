// refrelay: a bare relay, the yardstick relayload measures ServerDorvex
// against. Plain epoll and fixed arrays, none of the project's libraries: it
// frames messages by counting their fields (a state line has 8, a leave line
// "f..." 2; a message over 255 characters is dropped and framing goes on
// after it), gives slots 1..10 with the handshake line, relays a state line
// whose callsign is the sender's own slot to every other connection with a
// direct send(), and frees the slot on the leave line or the close. No rate
// limits, no log, no window: what is left is the least a relay must do.
//   refrelay [--port N] [--lifetime SECONDS]
// Writes its listening line for 127.0.0.1 and stops on SIGTERM/SIGINT or
// when its lifetime (default 600 s) is over.
#include <arpa/inet.h>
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
#include <cstdlib>
#include <cstring>

#include "server/ListeningLine.h"

namespace {

constexpr int MaxConnections = 64;     // a newcomer beyond this is closed at once
constexpr int MaxSlot = 10;            // slots 1..10; only this many connections hear a handshake
constexpr std::size_t MaxMessage = 255;
constexpr std::size_t ReadChunk = 4096;
constexpr std::size_t MaxUnsent = 64 * 1024;  // a slower peer loses lines past this
constexpr uint64_t ListenTag = MaxConnections;
constexpr uint64_t SignalTag = MaxConnections + 1;

// "id/" slot "/default.map/Информация: в игре " count " человек/", code page 1251.
constexpr const char* HandshakeFormat =
    "id/%d/default.map/\xC8\xED\xF4\xEE\xF0\xEC\xE0\xF6\xE8\xFF: \xE2 \xE8\xE3\xF0\xE5 %d "
    "\xF7\xE5\xEB\xEE\xE2\xE5\xEA/";

struct TPeer {
  int Fd;                 // -1: the entry is free
  int Slot;               // 0: none
  char Callsign[4];       // the slot as decimal text, what its state lines must start with
  // The message under way.
  char Message[MaxMessage];
  std::size_t Length;
  int FieldsSeen;
  int FieldsWanted;       // 8, or 2 for a leave line; 0 before its first byte
  bool Skipping;          // over-long: only its fields are counted
  // What the kernel did not take at once, sent on EPOLLOUT.
  std::size_t UnsentLength;
  char Unsent[MaxUnsent];
};

TPeer Peers[MaxConnections];  // zero pages until a peer needs its queue
bool SlotTaken[MaxSlot + 1];
int Open = 0;
int Epoll = -1;

int64_t NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

void Watch(int i, bool writable) {
  epoll_event e{};
  e.events = EPOLLIN | (writable ? uint32_t(EPOLLOUT) : 0u);
  e.data.u64 = uint64_t(i);
  epoll_ctl(Epoll, EPOLL_CTL_MOD, Peers[i].Fd, &e);
}

void Deliver(int i, const char* bytes, std::size_t size) {
  TPeer& p = Peers[i];
  if (p.UnsentLength > 0) {
    if (p.UnsentLength + size > MaxUnsent) return;
    std::memcpy(p.Unsent + p.UnsentLength, bytes, size);
    p.UnsentLength += size;
    return;
  }
  const ssize_t put = send(p.Fd, bytes, size, MSG_NOSIGNAL | MSG_DONTWAIT);
  const std::size_t done = put > 0 ? std::size_t(put) : 0;
  if (done == size) return;
  std::memcpy(p.Unsent, bytes + done, size - done);
  p.UnsentLength = size - done;
  Watch(i, true);
}

void Flush(int i) {
  TPeer& p = Peers[i];
  const ssize_t put = send(p.Fd, p.Unsent, p.UnsentLength, MSG_NOSIGNAL | MSG_DONTWAIT);
  if (put > 0) {
    std::memmove(p.Unsent, p.Unsent + put, p.UnsentLength - std::size_t(put));
    p.UnsentLength -= std::size_t(put);
  }
  if (p.UnsentLength == 0) Watch(i, false);
}

void Drop(int i) {
  TPeer& p = Peers[i];
  close(p.Fd);  // also leaves the epoll set
  p.Fd = -1;
  if (p.Slot != 0) SlotTaken[p.Slot] = false;
  --Open;
}

void Accept(int listenFd) {
  // At most one backlog's worth per wake-up.
  for (int n = 0; n < 128; ++n) {
    const int fd = accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    int i = 0;
    while (i < MaxConnections && Peers[i].Fd >= 0) ++i;
    if (i == MaxConnections) {
      close(fd);
      continue;
    }
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    TPeer& p = Peers[i];
    p.Fd = fd;
    p.Slot = 0;
    p.Length = 0;
    p.FieldsSeen = 0;
    p.FieldsWanted = 0;
    p.Skipping = false;
    p.UnsentLength = 0;
    ++Open;
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.u64 = uint64_t(i);
    epoll_ctl(Epoll, EPOLL_CTL_ADD, fd, &e);
    if (Open > MaxSlot) {  // told nothing, and speaks for no slot
      p.Callsign[0] = '\0';
      continue;
    }
    for (int s = 1; s <= MaxSlot && p.Slot == 0; ++s)
      if (!SlotTaken[s]) p.Slot = s;
    if (p.Slot != 0) SlotTaken[p.Slot] = true;
    std::snprintf(p.Callsign, sizeof p.Callsign, "%d", p.Slot);
    if (p.Slot == 0) p.Callsign[0] = '\0';
    char handshake[128];
    const int length = std::snprintf(handshake, sizeof handshake, HandshakeFormat, p.Slot, Open);
    Deliver(i, handshake, std::size_t(length));
  }
}

// Field 1 or 2 of a complete message equals `text`.
bool FieldIs(const char* message, std::size_t length, int field, const char* text) {
  std::size_t at = 0;
  if (field == 2) {
    const void* slash = std::memchr(message, '/', length);
    at = std::size_t(static_cast<const char*>(slash) - message) + 1;
  }
  const std::size_t size = std::strlen(text);
  return size > 0 && at + size < length && std::memcmp(message + at, text, size) == 0 &&
         message[at + size] == '/';
}

void HandleMessage(int from, const char* message, std::size_t length) {
  TPeer& p = Peers[from];
  if (message[0] == 'f') {
    if (p.Slot != 0 && FieldIs(message, length, 2, p.Callsign)) {
      SlotTaken[p.Slot] = false;
      p.Slot = 0;
      p.Callsign[0] = '\0';
    }
    return;
  }
  if (!FieldIs(message, length, 1, p.Callsign)) return;
  for (int i = 0; i < MaxConnections; ++i)
    if (i != from && Peers[i].Fd >= 0) Deliver(i, message, length);
}

// Cuts what one read brought into messages: each "/" closes a field, and a
// message ends with its kind's last field.
void Frame(int i, const char* bytes, std::size_t size) {
  std::size_t at = 0;
  while (at < size) {
    TPeer& p = Peers[i];
    if (p.FieldsWanted == 0) p.FieldsWanted = bytes[at] == 'f' ? 2 : 8;
    const void* slash = std::memchr(bytes + at, '/', size - at);
    const std::size_t end = slash ? std::size_t(static_cast<const char*>(slash) - bytes) + 1 : size;
    if (!p.Skipping && p.Length + (end - at) > MaxMessage) p.Skipping = true;
    if (!p.Skipping) {
      std::memcpy(p.Message + p.Length, bytes + at, end - at);
      p.Length += end - at;
    }
    at = end;
    if (!slash || ++p.FieldsSeen < p.FieldsWanted) continue;
    if (!p.Skipping) HandleMessage(i, p.Message, p.Length);
    p.Length = 0;
    p.FieldsSeen = 0;
    p.FieldsWanted = 0;
    p.Skipping = false;
  }
}

void ReadFrom(int i) {
  char buffer[ReadChunk];
  const ssize_t got = read(Peers[i].Fd, buffer, sizeof buffer);
  if (got < 0 && (errno == EAGAIN || errno == EINTR)) return;
  if (got <= 0) {
    Drop(i);
    return;
  }
  Frame(i, buffer, std::size_t(got));
}

void Run(int listenFd, int64_t lifetimeMs) {
  const int64_t end = NowMs() + lifetimeMs;
  epoll_event events[64];
  for (;;) {
    const int64_t left = end - NowMs();
    if (left <= 0) return;
    const int n = epoll_wait(Epoll, events, 64, int(left > 60000 ? 60000 : left));
    if (n < 0 && errno != EINTR) return;
    for (int k = 0; k < n; ++k) {
      const uint64_t tag = events[k].data.u64;
      if (tag == SignalTag) return;
      if (tag == ListenTag) {
        Accept(listenFd);
        continue;
      }
      const int i = int(tag);
      if (Peers[i].Fd < 0) continue;  // dropped earlier in this round
      if ((events[k].events & EPOLLOUT) && Peers[i].UnsentLength > 0) Flush(i);
      if (events[k].events & (EPOLLIN | EPOLLHUP | EPOLLERR)) ReadFrom(i);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  int port = 0;
  int64_t lifetimeS = 600;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--port") == 0) port = std::atoi(argv[i + 1]);
    else if (std::strcmp(argv[i], "--lifetime") == 0) lifetimeS = std::atoll(argv[i + 1]);
  }
  for (TPeer& p : Peers) p.Fd = -1;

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

  Epoll = epoll_create1(EPOLL_CLOEXEC);
  epoll_event e{};
  e.events = EPOLLIN;
  e.data.u64 = ListenTag;
  epoll_ctl(Epoll, EPOLL_CTL_ADD, listenFd, &e);
  e.data.u64 = SignalTag;
  epoll_ctl(Epoll, EPOLL_CTL_ADD, signalFd, &e);

  std::printf("%s\n", ListeningLine("127.0.0.1", ntohs(address.sin_port)).c_str());
  std::fflush(stdout);
  Run(listenFd, lifetimeS * 1000);
  for (TPeer& p : Peers)
    if (p.Fd >= 0) close(p.Fd);
  std::printf("stopped\n");
  return 0;
}
