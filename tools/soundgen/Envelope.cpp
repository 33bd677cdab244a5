/*
 * Each Next call spends one sample of the delay, then one of the rise, then one of the fall.
 */
#include "soundgen/Envelope.h"

#include "soundgen/Maths.h"

TEnvelope::TEnvelope(double attack, double tau, int rate, double delay)
    : FWait(long(delay * rate)), FRise(long(attack * rate)), FFall(Exp(-1.0 / (tau * rate))) {}

double TEnvelope::Next() {
  if (FWait > 0) {
    --FWait;
    return 0;
  }
  if (FRisen < FRise) {
    ++FRisen;
    // With FRise 2, the rise gives 1/3 and 2/3, and the fall then starts at 1.
    return double(FRisen) / double(FRise + 1);
  }
  const double v = FLevel;
  FLevel *= FFall;
  return v;
}
