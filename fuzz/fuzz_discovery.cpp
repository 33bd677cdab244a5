// The discovery port: any datagram, from any address, at any time. The
// parsers accept exactly what the builders make, and the responder answers
// only queries, in their size and version, within each address's share.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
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
                                in.ConsumeIntegralInRange<std::size_t>(1, 8)};
  TDiscoveryResponder responder(limits);
  const TDiscoveryFacts facts{0x0A000001, 7771, in.ConsumeRandomLengthString(100), in.ConsumeIntegral<uint16_t>(),
                              in.ConsumeIntegral<uint16_t>()};
  int64_t now = 0;
  int64_t forward = 0;                   // all the steps forward of the clock
  std::map<uint32_t, int64_t> answered;  // per address since the start
  while (in.remaining_bytes() > 0) {
    const int64_t step = in.ConsumeIntegralInRange<int64_t>(-50, 2000);  // the clock may step back
    now += step;
    forward += std::max<int64_t>(step, 0);
    const uint32_t from = in.ConsumeIntegralInRange<uint32_t>(0, 12);
    const uint16_t port = in.ConsumeIntegral<uint16_t>();
    const uint8_t version = in.ConsumeBool() ? DiscoveryVersion : DiscoveryVersionMatchPort;
    std::string datagram = in.ConsumeBool() ? BuildDiscoveryQuery({in.ConsumeIntegral<uint32_t>(), version})
                                            : in.ConsumeRandomLengthString(120);
    if (!datagram.empty() && in.ConsumeBool()) datagram[in.ConsumeIntegralInRange<std::size_t>(0, datagram.size() - 1)] ^= 1;
    CheckParsers(datagram);

    const auto answer = responder.Answer(datagram, from, port, now, facts);
    FUZZ_CHECK(responder.SourcesRemembered() <= limits.MaxSources);
    if (!answer) continue;
    const auto query = ParseDiscoveryQuery(datagram);
    FUZZ_CHECK(query && port >= 1024);
    FUZZ_CHECK(answer->size() <= datagram.size());
    const auto parsed = ParseDiscoveryAnswer(*answer);
    FUZZ_CHECK(parsed && parsed->Nonce == query->Nonce && parsed->Port == facts.Port);
    FUZZ_CHECK(parsed->Version == query->Version);
    FUZZ_CHECK(parsed->MatchPort == (query->Version == DiscoveryVersionMatchPort ? facts.MatchPort : 0));
    // No address gets more than its burst and its rate over the time the
    // clock ran forward; being forgotten and remembered again gains nothing.
    FUZZ_CHECK(++answered[from] <= limits.Burst + forward * limits.AnswersPerSecond / 1000);
  }
  return 0;
}
