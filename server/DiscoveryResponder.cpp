#include "server/DiscoveryResponder.h"

#include <algorithm>

namespace {

constexpr uint16_t FirstUserPort = 1024;
constexpr uint32_t LoopbackNet = 0x7F000000;  // 127.0.0.0/8
constexpr uint32_t LoopbackMask = 0xFF000000;

}  // namespace

void TDiscoveryResponder::SetNetworks(std::vector<TLocalNetwork> networks, int64_t nowMs) {
  std::erase_if(networks, [](const TLocalNetwork& n) { return n.Netmask == 0; });
  if (networks.size() > MaxNetworks) networks.resize(MaxNetworks);
  FNetworks = std::move(networks);
  FNetworksReadMs = nowMs;
}

bool TDiscoveryResponder::WantsNetworks(uint32_t fromAddress, int64_t nowMs) const {
  if (!FNetworksReadMs) return true;
  const int64_t age = nowMs - *FNetworksReadMs;
  // A clock stepping back counts as stale rather than fresh forever.
  if (age < 0 || age >= NetworksMaxAgeMs) return true;
  return !IsLocal(fromAddress) && age >= NetworksRetryMs;
}

bool TDiscoveryResponder::IsLocal(uint32_t address) const {
  if ((address & LoopbackMask) == LoopbackNet) return true;
  return std::any_of(FNetworks.begin(), FNetworks.end(), [address](const TLocalNetwork& n) {
    return (address & n.Netmask) == (n.Address & n.Netmask);
  });
}

std::optional<std::string> TDiscoveryResponder::Answer(std::string_view datagram, uint32_t fromAddress,
                                                       uint16_t fromPort, int64_t nowMs,
                                                       const TDiscoveryFacts& facts) {
  const auto query = ParseDiscoveryQuery(datagram);
  if (!query || fromPort < FirstUserPort || !IsLocal(fromAddress)) return std::nullopt;
  TSource& source = SourceFor(fromAddress, nowMs);
  // The address's own share first: past its burst a flooder is stopped here
  // and spends nothing that everybody shares.
  if (!source.Answers.TryTake()) return std::nullopt;
  FTotal.Refill(nowMs, FLimits.TotalPerSecond, FLimits.TotalBurst);
  if (!FairShareAllows(source, nowMs) || !FTotal.TryTake()) return std::nullopt;
  source.AnsweredMs = nowMs;
  const auto players = static_cast<uint8_t>(std::min<std::size_t>(facts.Players, 255));
  return BuildDiscoveryAnswer(
      {query->Nonce, facts.Address, facts.Port, players, facts.MapName, query->Version, facts.MatchPort});
}

bool TDiscoveryResponder::FairShareAllows(const TSource& source, int64_t nowMs) const {
  // At least half the shared bucket left: nothing to share out yet.
  if (FTotal.Full(FLimits.TotalBurst / 2) || !source.AnsweredMs || FLimits.TotalPerSecond <= 0) return true;
  // Twice the time the shared rate takes to answer every remembered address
  // once: the busy ones then want at most half of it, and the rest stays for
  // the addresses that have not been answered lately.
  const auto waitMs = int64_t(FSources.size()) * 2000 / FLimits.TotalPerSecond;
  const int64_t since = nowMs - *source.AnsweredMs;
  return since < 0 || since >= waitMs;  // a clock stepping back waits no longer
}

TDiscoveryResponder::TSource& TDiscoveryResponder::SourceFor(uint32_t address, int64_t nowMs) {
  ++FHeard;
  for (TSource& s : FSources) {
    if (s.Address != address) continue;
    s.Answers.Refill(nowMs, FLimits.AnswersPerSecond, FLimits.Burst);
    s.HeardAt = FHeard;
    return s;
  }
  const TSource fresh{address, TTokenBucket(FLimits.Burst, nowMs), FHeard, std::nullopt};
  if (FSources.size() < std::max<std::size_t>(FLimits.MaxSources, 1)) {
    FSources.push_back(fresh);
    return FSources.back();
  }
  // Full: the address heard from least recently gives way. A flood from many
  // addresses keeps pushing out its own members, and an honest lobby that
  // asks again gets a full bucket. Forgetting a flooder that way hands it a
  // fresh burst too, which is why the total has a bucket of its own.
  TSource& oldest = *std::min_element(FSources.begin(), FSources.end(),
                                      [](const TSource& a, const TSource& b) { return a.HeardAt < b.HeardAt; });
  oldest = fresh;
  return oldest;
}
