#pragma once
// Filters for shaping noise and tones.

// One pole: a gentle 6 dB/octave low pass; High() is what it takes away.
class TOnePole {
public:
  TOnePole(double cutoffHz, int rate);
  double Low(double x);
  double High(double x) { return x - Low(x); }

private:
  double FCoefficient;
  double FState = 0;
};

// State-variable filter (trapezoidal form): stable at any cutoff below the
// Nyquist frequency and while the cutoff moves, which the sweeps need.
// q: resonance, 0.5 soft .. 10 ringing.
class TSvf {
public:
  TSvf(double cutoffHz, double q, int rate);
  void SetCutoff(double hz);
  // One sample in; the three outputs for it.
  void Step(double x);
  double LowOut() const { return FLow; }
  double BandOut() const { return FBand; }
  double HighOut() const { return FHigh; }

private:
  int FRate;
  double FDamping;
  double FA1 = 0, FA2 = 0, FA3 = 0;
  double FState1 = 0, FState2 = 0;
  double FLow = 0, FBand = 0, FHigh = 0;
};
