/*
 * TGlide multiplies its value by a fixed ratio over the glide's samples. TSine moves a phase that
 * wraps into [0, 1). TRing multiplies its amplitude by a fixed fall after each sample.
 */
#include "soundgen/Oscillator.h"

#include "soundgen/Maths.h"

TGlide::TGlide(double from, double to, double seconds, int rate)
    : FValue(from), FRatio(1), FLeft(long(seconds * rate)) {
  // The ratio is the FLeft-th root of to/from, so Ln needs both to be positive. For example, 100
  // to 200 Hz over 2 samples gives a ratio of about 1.414.
  if (FLeft > 0) FRatio = Exp(Ln(to / from) / double(FLeft));
}

double TGlide::Next() {
  const double v = FValue;
  if (FLeft > 0) {
    FValue *= FRatio;
    --FLeft;
  }
  return v;
}

double TSine::Next(double hz) {
  const double v = SinTurns(FPhase);
  Advance(hz);
  return v;
}

void TSine::Advance(double hz) {
  FPhase += hz / FRate;
  if (FPhase >= 1) FPhase = Wrap(FPhase);
}

TRing::TRing(double hz, double tauSeconds, double amplitude, int rate, double startTurns)
    : FStep(hz / rate), FPhase(startTurns), FLevel(amplitude), FFall(Exp(-1.0 / (tauSeconds * rate))) {}

double TRing::Next() {
  const double v = FLevel * SinTurns(FPhase);
  FPhase += FStep;
  // FStep is below 1 for any frequency under the rate, so one subtraction wraps the phase.
  if (FPhase >= 1) FPhase -= 1;
  FLevel *= FFall;
  return v;
}
