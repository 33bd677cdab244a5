#include "soundgen/Effects.h"

#include <cstdint>
#include <vector>

#include "soundgen/Envelope.h"
#include "soundgen/Filter.h"
#include "soundgen/Maths.h"
#include "soundgen/Mixdown.h"
#include "soundgen/Noise.h"
#include "soundgen/Oscillator.h"

namespace {

constexpr int R = SoundRate;

std::vector<double> Silence(double seconds) { return std::vector<double>(std::size_t(seconds * R), 0.0); }

// Sums a set of rings into the sound from `at` seconds on.
void AddRings(std::vector<double>& out, double at, std::vector<TRing> rings) {
  for (std::size_t i = std::size_t(at * R); i < out.size(); ++i)
    for (TRing& ring : rings) out[i] += ring.Next();
}

// Each sound mixes a few layers; the levels below are relative, Mixdown
// sets the final peak.

// A punchy crack: a split second of bright blast, a burst of noise that
// darkens fast, a falling low thump and a short dark tail so it does not
// end dry.
std::vector<double> Shot() {
  std::vector<double> out = Silence(0.2);
  TNoise noise(0x5A07u);
  TSvf blast(1200, 0.7, R);
  TSvf body(5000, 0.9, R);
  TGlide bodyCut(5000, 250, 0.12, R);
  TOnePole tail(500, R);
  TSine thump(R);
  TGlide thumpHz(130, 42, 0.1, R);
  TEnvelope blastEnv(0.0003, 0.006, R), bodyEnv(0.001, 0.03, R), thumpEnv(0.0015, 0.05, R),
      tailEnv(0.015, 0.06, R);
  for (double& s : out) {
    const double n = noise.Next();
    blast.Step(n);
    body.SetCutoff(bodyCut.Next());
    body.Step(n);
    const double phase = thump.Phase();
    thump.Advance(thumpHz.Next());
    s = blast.HighOut() * blastEnv.Next() + 1.1 * body.LowOut() * bodyEnv.Next() +
        0.8 * (SinTurns(phase) + 0.3 * SinTurns(2 * phase)) * thumpEnv.Next() + 0.5 * tail.Low(n) * tailEnv.Next();
  }
  return out;
}

// Someone else is hit: a dull thwack, a muffled knock in the low mids with a
// hint of slap on top.
std::vector<double> Hit() {
  std::vector<double> out = Silence(0.12);
  TNoise noise(0x4817u);
  TSvf muffled(480, 1.2, R);
  TSvf slap(1800, 1.5, R);
  TSine thud(R);
  TGlide thudHz(200, 110, 0.06, R);
  TEnvelope muffledEnv(0.001, 0.018, R), slapEnv(0.0005, 0.005, R), thudEnv(0.002, 0.022, R);
  for (double& s : out) {
    const double n = noise.Next();
    muffled.Step(n);
    slap.Step(n);
    s = 2.2 * muffled.BandOut() * muffledEnv.Next() + 0.9 * slap.BandOut() * slapEnv.Next() +
        thud.Next(thudHz.Next()) * thudEnv.Next();
  }
  return out;
}

// You are hit: a sharp thud and a short "uh" falling in pitch. The voice is
// a rough buzz through two vowel formants.
std::vector<double> Hurt() {
  std::vector<double> out = Silence(0.26);
  TNoise noise(0x4C27u);
  TOnePole jitter(30, R);
  TSine voice(R);
  TGlide voiceHz(240, 115, 0.22, R);
  TSvf formant1(650, 4, R), formant2(1080, 5, R);
  TEnvelope voiceEnv(0.018, 0.085, R, 0.006);
  TSine thud(R);
  TGlide thudHz(170, 60, 0.06, R);
  TSvf smack(1400, 0.9, R);
  TEnvelope thudEnv(0.001, 0.028, R), smackEnv(0.0004, 0.008, R);
  for (double& s : out) {
    const double n = noise.Next();
    // Slow random wobble of the pitch makes it a throat, not a tone.
    const double hz = voiceHz.Next() * (1 + 0.9 * jitter.Low(n));
    const double phase = voice.Phase();
    double buzz = 0;
    for (int k = 1; k <= 10; ++k) buzz += SinTurns(k * phase) / k;
    voice.Advance(hz);
    formant1.Step(buzz);
    formant2.Step(buzz);
    const double vowel = formant1.BandOut() + 0.6 * formant2.BandOut() + 0.15 * buzz;
    smack.Step(n);
    s = vowel * voiceEnv.Next() + 1.8 * thud.Next(thudHz.Next()) * thudEnv.Next() +
        1.2 * smack.LowOut() * smackEnv.Next();
  }
  return out;
}

// You die: two voices a fourth apart sliding down and darkening, with a
// failing vibrato, then the body hits the ground.
std::vector<double> Death() {
  std::vector<double> out = Silence(0.85);
  TNoise noise(0xDEA7u);
  TGlide voiceHz(330, 68, 0.72, R);
  TGlide vibratoHz(6.5, 2.5, 0.72, R);
  TSine vibrato(R), upper(R), lower(R, 0.3);
  TSvf tone(3200, 0.9, R);
  TGlide toneCut(3200, 380, 0.75, R);
  TEnvelope voiceEnv(0.02, 0.32, R);
  TSine fall(R);
  TGlide fallHz(140, 50, 0.2, R);
  TSvf rubble(600, 0.8, R);
  TEnvelope fallEnv(0.003, 0.09, R, 0.43), rubbleEnv(0.002, 0.05, R, 0.43), settleEnv(0.004, 0.04, R, 0.55);
  for (double& s : out) {
    const double n = noise.Next();
    const double hz = voiceHz.Next() * (1 + 0.018 * vibrato.Next(vibratoHz.Next()));
    double voices = 0;
    for (int k = 1; k <= 5; ++k)
      voices += (SinTurns(k * upper.Phase()) + 0.6 * SinTurns(k * lower.Phase())) / k;
    upper.Advance(hz);
    lower.Advance(hz * 0.7492);  // a fourth below
    tone.SetCutoff(toneCut.Next());
    tone.Step(voices);
    rubble.Step(n);
    const double r = rubble.LowOut();
    s = 0.8 * tone.LowOut() * voiceEnv.Next() + 1.2 * fall.Next(fallHz.Next()) * fallEnv.Next() +
        2.5 * r * rubbleEnv.Next() + 1.5 * r * settleEnv.Next();
  }
  return out;
}

// Back at the base: a bright arpeggio up a major chord, each note a small
// bell, the last one left to ring.
std::vector<double> Respawn() {
  std::vector<double> out = Silence(0.55);
  struct TNote {
    double At, Hz, Tau;
  } const notes[] = {{0.0, 523.25, 0.12}, {0.07, 659.26, 0.12}, {0.14, 783.99, 0.13}, {0.21, 1046.5, 0.2}};
  for (const TNote& note : notes) {
    // A quick rise softens the mallet; after it the partials' own decay rules.
    TEnvelope strike(0.003, 1000, R);
    std::vector<TRing> partials = {TRing(note.Hz, note.Tau, 1.0, R), TRing(note.Hz * 2, note.Tau * 0.5, 0.3, R),
                                   TRing(note.Hz * 3, note.Tau * 0.3, 0.12, R)};
    for (std::size_t i = std::size_t(note.At * R); i < out.size(); ++i) {
      double bell = 0;
      for (TRing& ring : partials) bell += ring.Next();
      out[i] += bell * strike.Next();
    }
  }
  return out;
}

// A metal click: a short burst of filtered noise and a knock of the body,
// shared by the purchase's two clacks.
void AddClack(std::vector<double>& out, double at, uint32_t seed, double band, double knockHz, double level) {
  TNoise noise(seed);
  TSvf filter(band, 2, R);
  TEnvelope burst(0.0004, 0.005, R);
  TRing knock(knockHz, 0.014, 0.6, R);
  for (std::size_t i = std::size_t(at * R); i < out.size(); ++i) {
    filter.Step(noise.Next());
    out[i] += level * (1.5 * filter.BandOut() * burst.Next() + knock.Next());
  }
}

// Ammunition bought: magazine in, bolt back (click-clack), and a small
// cash-register ching on the second.
std::vector<double> Purchase() {
  std::vector<double> out = Silence(0.3);
  AddClack(out, 0.0, 0x9C01u, 2200, 260, 1.0);
  AddRings(out, 0.0, {TRing(1650, 0.03, 0.45, R), TRing(2730, 0.02, 0.3, R)});
  AddClack(out, 0.11, 0x9C02u, 3600, 330, 0.9);
  AddRings(out, 0.11, {TRing(2480, 0.035, 0.4, R), TRing(4120, 0.025, 0.25, R)});
  AddRings(out, 0.112, {TRing(2093, 0.08, 0.32, R), TRing(2637, 0.08, 0.28, R, 0.25)});
  return out;
}

// Take-off: a soft rising boing with a breath of air around it.
std::vector<double> Jump() {
  std::vector<double> out = Silence(0.16);
  TNoise noise(0x1A3Fu);
  TSine boing(R);
  TGlide boingHz(150, 390, 0.12, R);
  TSvf air(600, 2.5, R);
  TGlide airCut(600, 2400, 0.14, R);
  TEnvelope boingEnv(0.008, 0.05, R), airEnv(0.02, 0.05, R);
  for (double& s : out) {
    const double phase = boing.Phase();
    boing.Advance(boingHz.Next());
    air.SetCutoff(airCut.Next());
    air.Step(noise.Next());
    s = (SinTurns(phase) + 0.2 * SinTurns(2 * phase)) * boingEnv.Next() + 0.8 * air.BandOut() * airEnv.Next();
  }
  return out;
}

// An empty magazine: hammer and sear, two dry ticks with a high metal ring
// that dies almost at once.
std::vector<double> DryFire() {
  std::vector<double> out = Silence(0.07);
  const double ticks[][2] = {{0.0, 1.0}, {0.027, 0.45}};  // at, level
  uint32_t seed = 0xD41Fu;
  for (const auto& tick : ticks) {
    TNoise noise(seed++);
    TSvf edge(3000, 0.7, R);
    TEnvelope burst(0.0003, 0.0022, R);
    std::vector<TRing> rings = {TRing(3150, 0.008, 0.5, R), TRing(4700, 0.006, 0.35, R, 0.2),
                                TRing(6900, 0.004, 0.25, R, 0.6)};
    for (std::size_t i = std::size_t(tick[0] * R); i < out.size(); ++i) {
      edge.Step(noise.Next());
      double ring = 0;
      for (TRing& r : rings) ring += r.Next();
      out[i] += tick[1] * (edge.HighOut() * burst.Next() + ring);
    }
  }
  return out;
}

}  // namespace

TWavSound MakeSound(TSoundId id) {
  switch (id) {
    case TSoundId::Shot:
      return Mixdown(Shot(), R, {23000, 0.0005, 0.02});
    case TSoundId::Hit:
      return Mixdown(Hit(), R, {21000, 0.0005, 0.015});
    case TSoundId::Hurt:
      return Mixdown(Hurt(), R, {23000, 0.0005, 0.03});
    case TSoundId::Death:
      return Mixdown(Death(), R, {22000, 0.002, 0.06});
    case TSoundId::Respawn:
      return Mixdown(Respawn(), R, {20000, 0.001, 0.06});
    case TSoundId::Purchase:
      return Mixdown(Purchase(), R, {20000, 0.0005, 0.05});
    case TSoundId::Jump:
      return Mixdown(Jump(), R, {16000, 0.002, 0.02});
    case TSoundId::DryFire:
      return Mixdown(DryFire(), R, {18000, 0.0003, 0.01});
  }
  return {};
}
