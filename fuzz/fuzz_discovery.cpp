// The discovery port: any datagram, from any address, at any time. The
// parsers accept exactly what the builders make, and the responder answers
// only queries from the host's networks, in their size and version, within
// each address's share and everyone's.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "FuzzCheck.h"
#include "protocol/Discovery.h"
#include "server/DiscoveryResponder.h"

namespace {

void CheckParsers(const std::string& d) {
  const auto query = ParseDiscoveryQuery(d);
  const auto answer = ParseDiscoveryAnswer(d);
  FUZZ_CHECK(!(query && answer));
  // What a parser takes is exactly what the builder makes of the result.
  if (query) FUZZ_CHECK(BuildDiscoveryQuery(*query) == d);
  if (answer) {
    FUZZ_CHECK(answer->MapName.size() <= DiscoveryMapNameMax);
    FUZZ_CHECK(answer->Port != 0);
    FUZZ_CHECK(BuildDiscoveryAnswer(*answer) == d);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckParsers(std::string(reinterpret_cast<const char*>(data), size));

  FuzzedDataProvider in(data, size);
  const TDiscoveryLimits limits{in.ConsumeIntegralInRange<int64_t>(1, 8), in.ConsumeIntegralInRange<int64_t>(1, 8),
                                in.ConsumeIntegralInRange<std::size_t>(1, 8), in.ConsumeIntegralInRange<int64_t>(1, 16),
                                in.ConsumeIntegralInRange<int64_t>(1, 16)};
  TDiscoveryResponder responder(limits);
  // 10.0.0.0/29 is the host's; 10.0.0.8 and on are not.
  constexpr uint32_t Net = 0x0A000000;
  responder.SetNetworks({{Net + 1, 0xFFFFFFF8}}, 0);
  const TDiscoveryFacts facts{0x0A000001, 7771, in.ConsumeRandomLengthString(100), in.ConsumeIntegral<uint16_t>(),
                              in.ConsumeIntegral<uint16_t>()};
  int64_t now = 0;
  int64_t forward = 0;                   // all the steps forward of the clock
  std::map<uint32_t, int64_t> answered;  // per address since the start
  std::set<uint32_t> heard;              // every address that sent a query
  int64_t total = 0;
  while (in.remaining_bytes() > 0) {
    const int64_t step = in.ConsumeIntegralInRange<int64_t>(-50, 2000);  // the clock may step back
    now += step;
    forward += std::max<int64_t>(step, 0);
    const uint32_t from = Net + in.ConsumeIntegralInRange<uint32_t>(0, 12);
    const uint16_t port = in.ConsumeIntegral<uint16_t>();
    const uint8_t version = in.ConsumeBool() ? DiscoveryVersion : DiscoveryVersionMatchPort;
    std::string datagram = in.ConsumeBool() ? BuildDiscoveryQuery({in.ConsumeIntegral<uint32_t>(), version})
                                            : in.ConsumeRandomLengthString(120);
    if (!datagram.empty() && in.ConsumeBool()) datagram[in.ConsumeIntegralInRange<std::size_t>(0, datagram.size() - 1)] ^= 1;
    CheckParsers(datagram);

    const auto answer = responder.Answer(datagram, from, port, now, facts);
    FUZZ_CHECK(responder.SourcesRemembered() <= limits.MaxSources);
    const auto query = ParseDiscoveryQuery(datagram);
    if (query && port >= 1024 && responder.IsLocal(from)) heard.insert(from);
    if (!answer) continue;
    FUZZ_CHECK(query && port >= 1024);
    FUZZ_CHECK(from < Net + 8);
    FUZZ_CHECK(answer->size() <= datagram.size());
    const auto parsed = ParseDiscoveryAnswer(*answer);
    FUZZ_CHECK(parsed && parsed->Nonce == query->Nonce && parsed->Port == facts.Port);
    FUZZ_CHECK(parsed->Version == query->Version);
    FUZZ_CHECK(parsed->MatchPort == (query->Version == DiscoveryVersionMatchPort ? facts.MatchPort : 0));
    // All addresses together get no more than the shared burst and rate
    // over the time the clock ran forward, and while none was forgotten
    // (never more of them than the table holds) no address gets more than
    // its own.
    FUZZ_CHECK(++total <= limits.TotalBurst + forward * limits.TotalPerSecond / 1000);
    ++answered[from];
    if (heard.size() <= limits.MaxSources)
      FUZZ_CHECK(answered[from] <= limits.Burst + forward * limits.AnswersPerSecond / 1000);
  }
  return 0;
}
