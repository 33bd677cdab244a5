#include "server/DiscoverySocket.h"

#include <QNetworkAddressEntry>
#include <QNetworkInterface>
#include <QSocketNotifier>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// Datagrams handled per wake-up, so a flood cannot starve the relay.
constexpr int MaxPerWake = 64;

// The IPv4 networks of the interfaces that are up, loopback's included.
std::vector<TLocalNetwork> HostNetworks() {
  std::vector<TLocalNetwork> networks;
  for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
    if (!i.flags().testFlag(QNetworkInterface::IsUp)) continue;
    for (const QNetworkAddressEntry& e : i.addressEntries()) {
      if (e.ip().protocol() != QAbstractSocket::IPv4Protocol) continue;
      networks.push_back({e.ip().toIPv4Address(), e.netmask().toIPv4Address()});
    }
  }
  return networks;
}

}  // namespace

TDiscoverySocket::TDiscoverySocket(std::function<TDiscoveryFacts()> facts, QObject* parent)
    : QObject(parent), FFacts(std::move(facts)) {
  FClock.start();
}

TDiscoverySocket::~TDiscoverySocket() {
  delete FReadable;
  if (FFd >= 0) close(FFd);
}

bool TDiscoverySocket::Open(uint16_t port, std::string* error) {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    *error = std::strerror(errno);
    return false;
  }
  const int on = 1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  address.sin_port = htons(port);
  if (setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
      bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    *error = std::strerror(errno);
    close(fd);
    return false;
  }
  FFd = fd;
  FReadable = new QSocketNotifier(FFd, QSocketNotifier::Read);
  connect(FReadable, &QSocketNotifier::activated, this, &TDiscoverySocket::Ready);
  return true;
}

void TDiscoverySocket::Ready() {
  // One byte more than a datagram: a longer one shows as longer and is ignored.
  char buffer[DiscoveryDatagramSize + 1];
  for (int i = 0; i < MaxPerWake; ++i) {
    sockaddr_in from{};
    socklen_t fromSize = sizeof from;
    const ssize_t got = recvfrom(FFd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromSize);
    if (got < 0) {
      if (errno == EINTR) continue;
      return;  // EAGAIN: all read; anything else: nothing to do about it here
    }
    if (from.sin_family != AF_INET) continue;
    const uint32_t fromAddress = ntohl(from.sin_addr.s_addr);
    const int64_t nowMs = FClock.elapsed();
    if (FResponder.WantsNetworks(fromAddress, nowMs)) FResponder.SetNetworks(HostNetworks(), nowMs);
    const auto answer = FResponder.Answer(std::string_view(buffer, std::size_t(got)), fromAddress,
                                          ntohs(from.sin_port), nowMs, FFacts());
    // Lost when the send buffer is full: the lobby asks again.
    if (answer)
      sendto(FFd, answer->data(), answer->size(), MSG_DONTWAIT | MSG_NOSIGNAL,
             reinterpret_cast<const sockaddr*>(&from), fromSize);
  }
}
