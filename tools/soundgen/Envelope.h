#pragma once
// Loudness over time: a straight rise from silence, then an exponential
// fall by repeated multiplication (no pow, no exp per sample).

class TEnvelope {
public:
  // attack: seconds from 0 to 1; tau: seconds for each fall by e after the
  // peak; delay: seconds of silence first.
  TEnvelope(double attack, double tau, int rate, double delay = 0);
  double Next();

private:
  long FWait;
  long FRise;
  long FRisen = 0;
  double FLevel = 1;
  double FFall;
};
