/*
 * The one-pole filter moves its state a fixed fraction towards each input. The state-variable
 * filter gets three coefficients from SetCutoff and updates two states on each Step.
 */
#include "soundgen/Filter.h"

#include "soundgen/Maths.h"

TOnePole::TOnePole(double cutoffHz, int rate) : FCoefficient(1 - Exp(-2 * Pi * cutoffHz / rate)) {}

double TOnePole::Low(double x) {
  FState += FCoefficient * (x - FState);
  return FState;
}

TSvf::TSvf(double cutoffHz, double q, int rate) : FRate(rate), FDamping(1 / q) { SetCutoff(cutoffHz); }

void TSvf::SetCutoff(double hz) {
  // g = tan(pi f / rate), kept below the Nyquist frequency.
  double turns = hz / FRate * 0.5;
  // 0.24 turns is a cutoff of 0.48 times the rate, just under Nyquist, where the tangent would
  // grow without bound.
  if (turns > 0.24) turns = 0.24;
  // The sine over the sine a quarter turn on is the tangent.
  const double g = SinTurns(turns) / SinTurns(turns + 0.25);
  FA1 = 1 / (1 + g * (g + FDamping));
  FA2 = g * FA1;
  FA3 = g * FA2;
}

void TSvf::Step(double x) {
  const double v3 = x - FState2;
  const double v1 = FA1 * FState1 + FA2 * v3;
  const double v2 = FState2 + FA2 * FState1 + FA3 * v3;
  FState1 = 2 * v1 - FState1;
  FState2 = 2 * v2 - FState2;
  FLow = v2;
  FBand = v1;
  FHigh = x - FDamping * v1 - v2;
}
