/*
 * Builds the list of addresses the lobby's server query goes to. A set override string is the
 * whole list. Otherwise the list is the limited broadcast, the interface broadcasts and loopback.
 * Each address goes in once, and the list is capped at MaxDiscoveryTargets.
 */
#include "client/net/DiscoveryTargets.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/DottedAddress.h"

namespace {

constexpr uint32_t LimitedBroadcast = 0xFFFFFFFF;
constexpr uint32_t Loopback = 0x7F000001;

void AddOnce(std::vector<uint32_t>& list, uint32_t address) {
  // A repeat, or any address once the list is full, is dropped, so an earlier entry is never
  // displaced by a later one.
  if (list.size() < MaxDiscoveryTargets && std::find(list.begin(), list.end(), address) == list.end())
    list.push_back(address);
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

std::vector<uint32_t> DiscoveryTargets(const char* override, const std::vector<uint32_t>& interfaceBroadcasts) {
  std::vector<uint32_t> targets;
  if (override) {
    std::string_view rest(override);
    for (;;) {
      const std::size_t comma = rest.find(',');
      // An empty or unparsable piece, as in "a,,b", adds nothing, but the scan still goes on to
      // the next comma.
      if (const auto address = ParseDottedIPv4(std::string(Trimmed(rest.substr(0, comma)))))
        AddOnce(targets, *address);
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
    return targets;
  }
  AddOnce(targets, LimitedBroadcast);
  for (uint32_t address : interfaceBroadcasts) AddOnce(targets, address);
  // Loopback comes last, so with 31 or more distinct interface broadcasts the cap drops it.
  AddOnce(targets, Loopback);
  return targets;
}
