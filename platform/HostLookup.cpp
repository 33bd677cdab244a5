/*
 * Turns a host name into the dotted IPv4 text the server publishes, taking the resolver as a
 * parameter so it can be replaced; SystemResolveIPv4 is the system one and LocalHostName supplies
 * the name.
 */
#include "platform/HostLookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

std::string FormatIPv4(const TIPv4& a) {
  return std::to_string(a[0]) + "." + std::to_string(a[1]) + "." + std::to_string(a[2]) + "." +
         std::to_string(a[3]);
}

bool ParsesAsIPv4(const std::string& text) {
  in_addr address{};
  return inet_aton(text.c_str(), &address) != 0;
}

std::string HostAddressText(const std::string& hostName, const TResolveIPv4& resolve) {
  if (hostName.empty()) return "0.0.0.0";
  // A name that starts with a digit never reaches the resolver: "10.1" passes inet_aton and is
  // returned as typed, while "1host" gives "".
  if (hostName[0] >= '0' && hostName[0] <= '9') return ParsesAsIPv4(hostName) ? hostName : "";
  const std::optional<TIPv4> address = resolve(hostName);
  return address ? FormatIPv4(*address) : "";
}

std::string LocalHostName() {
  char name[256] = {};
  // Passing one byte less than the buffer leaves its last byte zero, so even a truncated name
  // stays terminated.
  if (gethostname(name, sizeof name - 1) != 0) return "";
  return name;
}

std::optional<TIPv4> SystemResolveIPv4(const std::string& hostName) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  // The hints limit results to IPv4, so ai_addr is a sockaddr_in; only the first result is used.
  if (getaddrinfo(hostName.c_str(), nullptr, &hints, &found) != 0 || !found) return std::nullopt;
  TIPv4 result{};
  const auto* in = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
  // s_addr is already in network order, so its bytes map straight onto TIPv4.
  std::memcpy(result.data(), &in->sin_addr.s_addr, 4);
  freeaddrinfo(found);
  return result;
}
