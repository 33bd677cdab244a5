#pragma once
// The server's side of the LAN search: which datagrams on the discovery port
// get an answer, and what it says. Plain C++; the UDP socket is
// DiscoverySocket. Only a valid query from a directly connected network or
// loopback is answered, each source address at most a few times a second and
// all of them together at most so many times a second, and an answer is the
// query's size, so nobody can use the server to send more than was sent to
// it, or faster, and nobody beyond the LAN learns its address.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/Discovery.h"
#include "server/TokenBucket.h"

// What the server tells about itself, at the moment of the query.
struct TDiscoveryFacts {
  uint32_t Address = 0;     // the published IPv4 address, host order
  uint16_t Port = 0;        // the TCP port it listens on
  std::string MapName;      // the announced map, cp1251
  std::size_t Players = 0;  // open connections; above 255 the answer says 255
  uint16_t MatchPort = 0;   // the match channel's TCP port, 0 when it is not listening
};

struct TDiscoveryLimits {
  int64_t AnswersPerSecond = 4;  // to one source address...
  int64_t Burst = 4;             // ...with bursts up to this many
  std::size_t MaxSources = 1024;  // source addresses remembered at once, more than a /22 holds
  int64_t TotalPerSecond = 64;    // answers to all sources together...
  int64_t TotalBurst = 64;        // ...with bursts up to this many
};

// One IPv4 network the host is on directly, as an interface has it.
struct TLocalNetwork {
  uint32_t Address = 0;  // any address in it (the interface's own), host order
  uint32_t Netmask = 0;  // host order, e.g. 0xFFFFFF00 for a /24; 0 is no network
  bool operator==(const TLocalNetwork&) const = default;
};

class TDiscoveryResponder {
public:
  // The list of networks is refreshed this often, and at most this often when
  // a query comes from outside it (a network that came up since).
  static constexpr int64_t NetworksMaxAgeMs = 10000;
  static constexpr int64_t NetworksRetryMs = 1000;
  // A host with more networks than this keeps the first ones.
  static constexpr std::size_t MaxNetworks = 64;

  explicit TDiscoveryResponder(TDiscoveryLimits limits = {}) : FLimits(limits), FTotal(limits.TotalBurst, 0) {}

  // The host's networks as of nowMs. Loopback (127.0.0.0/8) is always local;
  // a netmask of 0 would make the whole Internet local and is skipped.
  void SetNetworks(std::vector<TLocalNetwork> networks, int64_t nowMs);
  // Whether the shell should read the host's networks again before handing
  // over a query from fromAddress: none read yet, read too long ago, or the
  // address is outside them and the last reading is not too recent.
  bool WantsNetworks(uint32_t fromAddress, int64_t nowMs) const;
  bool IsLocal(uint32_t address) const;

  // The answer to send back to fromAddress:fromPort, in the query's version
  // (only version 2 tells the match channel's port), or none: not a query,
  // sent from a system port (below 1024: no lobby, and an answer there could
  // only feed some other service), from outside the host's networks, that
  // address has had its share, or all addresses together have. Once half the
  // shared answers are spent, they are shared out: an address answered less
  // than (sources remembered x 2 / TotalPerSecond) seconds ago waits, so many
  // busy addresses cannot crowd out a lobby that asks now and then. When the
  // table is full, the address heard from least recently makes room for a
  // newcomer. nowMs: any monotonic clock in milliseconds.
  std::optional<std::string> Answer(std::string_view datagram, uint32_t fromAddress, uint16_t fromPort,
                                    int64_t nowMs, const TDiscoveryFacts& facts);

  std::size_t SourcesRemembered() const { return FSources.size(); }

private:
  // A token bucket of answers per address.
  struct TSource {
    uint32_t Address = 0;
    TTokenBucket Answers;
    uint64_t HeardAt = 0;  // FHeard when its last query came: the least is forgotten first
    std::optional<int64_t> AnsweredMs;  // its last answer, none since it was remembered
  };

  bool FairShareAllows(const TSource& source, int64_t nowMs) const;

  TSource& SourceFor(uint32_t address, int64_t nowMs);

  TDiscoveryLimits FLimits;
  std::vector<TSource> FSources;  // at most MaxSources
  uint64_t FHeard = 0;            // queries taken, counting on
  TTokenBucket FTotal;            // answers to everyone
  std::vector<TLocalNetwork> FNetworks;
  std::optional<int64_t> FNetworksReadMs;
};
