/*
 * Chooses, from a list of interface entries, the addresses and broadcast targets other LAN hosts
 * can use. Reachable filters the entries, Usable orders the kept ones with routable before
 * link-local, and LanAddresses and BroadcastAddresses both walk that one order, so their lists
 * correspond. PublishedAddress takes the first address.
 */
#include "platform/LanAddresses.h"

#include <algorithm>

namespace {

constexpr TIPv4 Loopback{127, 0, 0, 1};

bool IsLinkLocal(const TIPv4& a) { return a[0] == 169 && a[1] == 254; }

// An address another machine could use to reach this one.
bool Reachable(const TNetInterface& i) {
  return i.Up && !i.Loopback && i.Address[0] != 127 && i.Address != TIPv4{};
}

void AddOnce(std::vector<TIPv4>& list, const TIPv4& a) {
  if (std::find(list.begin(), list.end(), a) == list.end()) list.push_back(a);
}

// The interfaces Reachable keeps, routable ones first, each group in list order.
std::vector<const TNetInterface*> Usable(const std::vector<TNetInterface>& interfaces) {
  std::vector<const TNetInterface*> usable;
  for (const TNetInterface& i : interfaces)
    if (Reachable(i)) usable.push_back(&i);
  std::stable_partition(usable.begin(), usable.end(),
                        [](const TNetInterface* i) { return !IsLinkLocal(i->Address); });
  return usable;
}

}  // namespace

std::string FormatIPv4(const TIPv4& a) {
  return std::to_string(a[0]) + "." + std::to_string(a[1]) + "." + std::to_string(a[2]) + "." +
         std::to_string(a[3]);
}

uint32_t IPv4Number(const TIPv4& a) {
  return uint32_t(a[0]) << 24 | uint32_t(a[1]) << 16 | uint32_t(a[2]) << 8 | uint32_t(a[3]);
}

TIPv4 IPv4OfNumber(uint32_t n) {
  return TIPv4{static_cast<uint8_t>(n >> 24), static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 8),
               static_cast<uint8_t>(n)};
}

std::vector<TIPv4> LanAddresses(const std::vector<TNetInterface>& interfaces) {
  std::vector<TIPv4> addresses;
  for (const TNetInterface* i : Usable(interfaces)) AddOnce(addresses, i->Address);
  // The loopback fallback keeps the list non-empty, which PublishedAddress relies on when it calls
  // front().
  if (addresses.empty()) addresses.push_back(Loopback);
  return addresses;
}

TIPv4 PublishedAddress(const std::vector<TNetInterface>& interfaces) {
  return LanAddresses(interfaces).front();
}

std::vector<TIPv4> BroadcastAddresses(const std::vector<TNetInterface>& interfaces) {
  std::vector<TIPv4> targets;
  for (const TNetInterface* i : Usable(interfaces))
    if (i->Broadcast && *i->Broadcast != TIPv4{}) AddOnce(targets, *i->Broadcast);
  return targets;
}
