#pragma once
// A token bucket counted in thousandths of a token, so a whole number of
// tokens a second refills it exactly by the millisecond. Plain C++; the
// caller brings the clock and the limits.
#include <cstdint>

class TTokenBucket {
public:
  // Full (burst tokens) at nowMs: any monotonic clock in milliseconds.
  TTokenBucket(int64_t burst, int64_t nowMs) : FMilliTokens(burst * MilliPerToken), FLastRefillMs(nowMs) {}

  // What the time since the last refill earns at perSecond tokens a second,
  // up to burst tokens in all.
  void Refill(int64_t nowMs, int64_t perSecond, int64_t burst);
  // One token, if there is a whole one.
  bool TryTake();
  // `tokens` whole tokens at once, or none.
  bool TryTake(int64_t tokens);
  bool Full(int64_t burst) const { return FMilliTokens >= burst * MilliPerToken; }

private:
  static constexpr int64_t MilliPerToken = 1000;

  int64_t FMilliTokens;
  int64_t FLastRefillMs;
};
