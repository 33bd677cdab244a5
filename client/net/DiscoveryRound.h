#pragma once
// One search for servers, as plain data: the query to send, and the answers
// that belong to it, each server once.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// How long the lobby listens for answers after sending its queries.
constexpr int DiscoveryListenMs = 1000;

struct TFoundServer {
  // Where to connect, IPv4 in host order: where its answer came from, so an
  // address this machine reaches, whatever interface the server publishes.
  uint32_t Address = 0;
  uint32_t Published = 0;  // the address the server publishes (its menu, settings.txt)
  uint16_t Port = 0;       // its TCP port
  uint8_t Players = 0;   // connections open at the server, 0..255
  std::string MapName;   // announced map, cp1251, at most DiscoveryMapNameMax bytes
  bool operator==(const TFoundServer&) const = default;
};

class TDiscoveryRound {
public:
  // Answers past this many servers are dropped: anyone on the LAN may answer.
  static constexpr std::size_t MaxServers = 64;

  explicit TDiscoveryRound(uint32_t nonce) : FNonce(nonce) {}

  // The query datagram of this round.
  std::string Query() const;
  // A datagram that arrived from `sender` (host order). True when it is an
  // answer to this round from a server not yet listed. A server answers once
  // for each query that reached it (broadcast, loopback): a repeat only
  // trades a loopback address for one other machines can use too.
  // Anything else changes nothing.
  bool Accept(std::string_view datagram, uint32_t sender);
  // The servers in the order their first answers came.
  const std::vector<TFoundServer>& Servers() const { return FServers; }

private:
  uint32_t FNonce;
  std::vector<TFoundServer> FServers;
};

// One row of the lobby's list, UTF-8: address, port, map and players.
std::string FoundServerRow(const TFoundServer& server);
