#pragma once
// Where the lobby's search for servers sends its query.
#include <cstddef>
#include <cstdint>
#include <vector>

// Comma-separated dotted addresses that replace every other target, so a
// test or a CI run keeps its search on loopback.
constexpr const char* DiscoveryTargetsVariable = "DORVEX_DISCOVERY_TARGETS";
// More targets than this are dropped: the list may come from the environment.
constexpr std::size_t MaxDiscoveryTargets = 32;

// Addresses in host order, without repeats, in order. `override` is the
// variable's value, null when it is unset. Set, even to nothing usable, it is
// the whole list (entries that are not dotted addresses are skipped).
// Unset: 255.255.255.255, then each interface's broadcast address, then
// 127.0.0.1 for a server on this machine.
std::vector<uint32_t> DiscoveryTargets(const char* override, const std::vector<uint32_t>& interfaceBroadcasts);
