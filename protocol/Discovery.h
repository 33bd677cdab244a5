#pragma once
// Finding servers on the LAN: a small query datagram that lobbies send to UDP
// port 7771, and the answer every server sends back. A channel of its own:
// the TCP messages are untouched. Both datagrams have one fixed size, and an
// answer is never larger than the query it answers, so a forged sender gains
// nothing by making servers answer someone else.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The discovery port, whatever TCP port a server listens on.
constexpr uint16_t DiscoveryPort = 7771;
// Every datagram: "DRVX", version, kind ('Q' or 'A'), the rest as below,
// zero-padded to this size. Anything else is ignored.
constexpr std::size_t DiscoveryDatagramSize = 96;
// A server answers a query in the query's version. Version 2 answers also
// carry the match channel's port; a server older than that ignores version 2
// queries, so a lobby that wants the port and every server asks in both.
constexpr uint8_t DiscoveryVersion = 1;
constexpr uint8_t DiscoveryVersionMatchPort = 2;
// The longest map name an answer carries (cp1251 bytes); a longer one is cut.
constexpr std::size_t DiscoveryMapNameMax = 64;

struct TDiscoveryQuery {
  uint32_t Nonce = 0;  // echoed by the answer, so a lobby can tell its own round
  uint8_t Version = DiscoveryVersion;  // DiscoveryVersion or DiscoveryVersionMatchPort
  bool operator==(const TDiscoveryQuery&) const = default;
};

struct TDiscoveryAnswer {
  uint32_t Nonce = 0;
  uint32_t Address = 0;   // the server's IPv4 address as it publishes it, host order
  uint16_t Port = 0;      // its TCP port
  uint8_t Players = 0;    // connections open, 0..255
  std::string MapName;    // announced map, cp1251, up to DiscoveryMapNameMax bytes
  uint8_t Version = DiscoveryVersion;  // the query's
  // Version 2 only (a version 1 answer has no room for it): the match
  // channel's TCP port, 0 when the server has no channel listening.
  uint16_t MatchPort = 0;
  bool operator==(const TDiscoveryAnswer&) const = default;
};

std::string BuildDiscoveryQuery(const TDiscoveryQuery& query);
std::string BuildDiscoveryAnswer(const TDiscoveryAnswer& answer);
// None for anything that is not exactly a datagram of that kind in one of
// the two versions, zero-padded, and for an answer with port 0.
std::optional<TDiscoveryQuery> ParseDiscoveryQuery(std::string_view datagram);
std::optional<TDiscoveryAnswer> ParseDiscoveryAnswer(std::string_view datagram);
