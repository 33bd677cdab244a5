#include "server/TokenBucket.h"

#include <algorithm>

void TTokenBucket::Refill(int64_t nowMs, int64_t perSecond, int64_t burst) {
  // A clock that steps back refills nothing and does not lock the bucket.
  const int64_t elapsed = std::max<int64_t>(0, nowMs - FLastRefillMs);
  FLastRefillMs = nowMs;
  const int64_t full = burst * MilliPerToken;
  // Capped before multiplying, so a long silence cannot overflow: burst
  // seconds fill the bucket at any rate of a token a second or more.
  // elapsed ms * tokens/s gives thousandths of a token.
  FMilliTokens = std::min(full, FMilliTokens + std::min(elapsed, full) * perSecond);
}

bool TTokenBucket::TryTake() {
  if (FMilliTokens < MilliPerToken) return false;
  FMilliTokens -= MilliPerToken;
  return true;
}

bool TTokenBucket::TryTake(int64_t tokens) {
  if (tokens < 0 || FMilliTokens < tokens * MilliPerToken) return false;
  FMilliTokens -= tokens * MilliPerToken;
  return true;
}
