#pragma once
// The IPv4 addresses other machines on the LAN reach this host at, chosen
// from a list of its network interfaces: what the server publishes, and where
// a lobby sends its search for servers. Plain functions over a list, so any
// host's set of interfaces can be checked; SystemInterfaces.h reads the real one.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using TIPv4 = std::array<uint8_t, 4>;  // network order: {192, 168, 1, 20}

// One IPv4 address of one interface; an interface with two addresses is two entries.
struct TNetInterface {
  std::string Name;                // "eth0"; for messages only
  bool Up = false;                 // up, with its link working
  bool Loopback = false;
  TIPv4 Address{};
  std::optional<TIPv4> Broadcast;  // none on loopback and point-to-point links
};

// Dotted decimal, "%d.%d.%d.%d".
std::string FormatIPv4(const TIPv4& address);
// The address as one number in host order (192.168.1.20 is 0xC0A80114), as
// sockets and the discovery datagrams take it; IPv4OfNumber turns it back.
uint32_t IPv4Number(const TIPv4& address);
TIPv4 IPv4OfNumber(uint32_t number);

// The addresses of the up interfaces that are not loopback, in list order
// and without repeats. Loopback is the flag or any address in 127.0.0.0/8
// (a host name mapped to 127.0.1.1 reaches nobody else); 0.0.0.0 is skipped
// too; link-local ones (169.254.0.0/16) come after the others. When nothing
// is left: 127.0.0.1 alone. Never empty.
std::vector<TIPv4> LanAddresses(const std::vector<TNetInterface>& interfaces);
// The first of LanAddresses: the one the menu bar, settings.txt, the
// listening line and the discovery answers carry.
TIPv4 PublishedAddress(const std::vector<TNetInterface>& interfaces);
// The broadcast address of each interface LanAddresses takes an address
// from, in the same order, without repeats; empty when there is none. A
// lobby's search for servers goes to each of these.
std::vector<TIPv4> BroadcastAddresses(const std::vector<TNetInterface>& interfaces);
