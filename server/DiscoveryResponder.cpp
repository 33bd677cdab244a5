#include "server/DiscoveryResponder.h"

#include <algorithm>

namespace {

constexpr uint16_t FirstUserPort = 1024;

}  // namespace

std::optional<std::string> TDiscoveryResponder::Answer(std::string_view datagram, uint32_t fromAddress,
                                                       uint16_t fromPort, int64_t nowMs,
                                                       const TDiscoveryFacts& facts) {
  const auto query = ParseDiscoveryQuery(datagram);
  if (!query || fromPort < FirstUserPort) return std::nullopt;
  TSource* source = SourceFor(fromAddress, nowMs);
  if (!source || !source->Answers.TryTake()) return std::nullopt;
  const auto players = static_cast<uint8_t>(std::min<std::size_t>(facts.Players, 255));
  return BuildDiscoveryAnswer(
      {query->Nonce, facts.Address, facts.Port, players, facts.MapName, query->Version, facts.MatchPort});
}

void TDiscoveryResponder::Refill(TSource& source, int64_t nowMs) const {
  source.Answers.Refill(nowMs, FLimits.AnswersPerSecond, FLimits.Burst);
}

TDiscoveryResponder::TSource* TDiscoveryResponder::SourceFor(uint32_t address, int64_t nowMs) {
  for (TSource& s : FSources) {
    if (s.Address != address) continue;
    Refill(s, nowMs);
    return &s;
  }
  const TSource fresh{address, TTokenBucket(FLimits.Burst, nowMs)};
  if (FSources.size() < FLimits.MaxSources) {
    FSources.push_back(fresh);
    return &FSources.back();
  }
  // Room is taken from an address whose bucket has filled up again: it is
  // owed nothing, and forgetting it gives it a full bucket later, as now.
  for (TSource& s : FSources) {
    Refill(s, nowMs);
    if (s.Answers.Full(FLimits.Burst)) {
      s = fresh;
      return &s;
    }
  }
  return nullptr;
}
