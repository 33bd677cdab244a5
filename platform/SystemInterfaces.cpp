/*
 * Reads the host's IPv4 interface addresses with getifaddrs into TNetInterface entries, one per
 * address, for LanAddresses to choose from; an empty list when they cannot be read.
 */
#include "platform/SystemInterfaces.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

namespace {

TIPv4 FromSockaddr(const sockaddr* address) {
  TIPv4 result{};
  const auto* in = reinterpret_cast<const sockaddr_in*>(address);
  std::memcpy(result.data(), &in->sin_addr.s_addr, 4);
  return result;
}

}  // namespace

std::vector<TNetInterface> SystemNetInterfaces() {
  std::vector<TNetInterface> list;
  ifaddrs* all = nullptr;
  if (getifaddrs(&all) != 0) return list;
  for (const ifaddrs* i = all; i; i = i->ifa_next) {
    // Entries without an address, or with a non-IPv4 one, are skipped.
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
    TNetInterface entry;
    entry.Name = i->ifa_name ? i->ifa_name : "";
    // Up means both administratively up and running.
    entry.Up = (i->ifa_flags & IFF_UP) && (i->ifa_flags & IFF_RUNNING);
    entry.Loopback = (i->ifa_flags & IFF_LOOPBACK) != 0;
    entry.Address = FromSockaddr(i->ifa_addr);
    // A broadcast address is taken only when the flag is set and it is IPv4.
    if ((i->ifa_flags & IFF_BROADCAST) && i->ifa_broadaddr && i->ifa_broadaddr->sa_family == AF_INET)
      entry.Broadcast = FromSockaddr(i->ifa_broadaddr);
    list.push_back(std::move(entry));
  }
  // Each name was copied into a std::string, so the list can be freed here.
  freeifaddrs(all);
  return list;
}
