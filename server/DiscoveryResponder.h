#pragma once
// The server's side of the LAN search: which datagrams on the discovery port
// get an answer, and what it says. Plain C++; the UDP socket is
// DiscoverySocket. Only a valid query is answered, each source address at
// most a few times a second, and an answer is the query's size, so nobody can
// use the server to send more than was sent to it, or faster.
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
  std::size_t MaxSources = 256;  // source addresses remembered at once
};

class TDiscoveryResponder {
public:
  explicit TDiscoveryResponder(TDiscoveryLimits limits = {}) : FLimits(limits) {}

  // The answer to send back to fromAddress:fromPort, in the query's version
  // (only version 2 tells the match channel's port), or none: not a query,
  // sent from a system port (below 1024: no lobby, and an answer there could
  // only feed some other service), or that address has had its share. A new
  // address finds no room while every remembered one is still being limited,
  // and is not answered then. nowMs: any monotonic clock in milliseconds.
  std::optional<std::string> Answer(std::string_view datagram, uint32_t fromAddress, uint16_t fromPort,
                                    int64_t nowMs, const TDiscoveryFacts& facts);

  std::size_t SourcesRemembered() const { return FSources.size(); }

private:
  // A token bucket of answers per address.
  struct TSource {
    uint32_t Address = 0;
    TTokenBucket Answers;
  };

  TSource* SourceFor(uint32_t address, int64_t nowMs);
  void Refill(TSource& source, int64_t nowMs) const;

  TDiscoveryLimits FLimits;
  std::vector<TSource> FSources;  // at most MaxSources
};
