#pragma once
// Tones: a frequency that glides exponentially, a sine oscillator that
// follows it, and a decaying sine for the ringing of struck metal or a bell.

// A frequency in Hz moving from From to To over Seconds, by the same ratio
// every sample (an even glide to the ear), then holding To.
class TGlide {
public:
  TGlide(double from, double to, double seconds, int rate);
  double Next();

private:
  double FValue;
  double FRatio;
  long FLeft;
};

// A sine with a phase accumulator in turns. Harmonic k of the same phase is
// SinTurns(k * Phase()), which keeps the partials locked together.
class TSine {
public:
  explicit TSine(int rate, double startTurns = 0) : FRate(rate), FPhase(startTurns) {}
  // The sample at the current phase, then a step at frequency hz.
  double Next(double hz);
  double Phase() const { return FPhase; }
  // Moves the phase on by hz without a sample (for additive voices that read
  // Phase()).
  void Advance(double hz);

private:
  int FRate;
  double FPhase;
};

// A sine at a fixed frequency whose amplitude falls by e every Tau seconds.
class TRing {
public:
  TRing(double hz, double tauSeconds, double amplitude, int rate, double startTurns = 0);
  double Next();

private:
  double FStep;
  double FPhase;
  double FLevel;
  double FFall;
};
