#include "soundgen/Mixdown.h"

#include <cstdint>

#include "soundgen/Filter.h"
#include "soundgen/Maths.h"

namespace {

int16_t Round16(double v) {
  if (v > 32767) v = 32767;
  if (v < -32767) v = -32767;
  // The casts truncate towards zero, the same on every machine.
  return int16_t(v >= 0 ? int32_t(v + 0.5) : -int32_t(-v + 0.5));
}

}  // namespace

TWavSound Mixdown(std::vector<double> samples, int rate, const TMixdown& how) {
  const long count = long(samples.size());
  // Low thumps leave an offset behind; a 20 Hz high pass takes it out.
  TOnePole dc(20, rate);
  for (double& s : samples) s = dc.High(s);

  // Half-cosine edges: no step at either end, so no click.
  const long in = long(how.FadeIn * rate);
  const long out = long(how.FadeOut * rate);
  for (long i = 0; i < in && i < count; ++i) samples[i] *= 0.5 - 0.5 * SinTurns(0.25 + 0.5 * double(i) / in);
  for (long i = 0; i < out && i < count; ++i)
    samples[count - 1 - i] *= 0.5 - 0.5 * SinTurns(0.25 + 0.5 * double(i) / out);

  double loudest = 0;
  for (const double s : samples) {
    if (s > loudest) loudest = s;
    if (-s > loudest) loudest = -s;
  }
  const double gain = loudest > 0 ? how.Peak / loudest : 0;

  TWavSound sound;
  sound.Rate = rate;
  sound.Samples.reserve(samples.size());
  for (const double s : samples) sound.Samples.push_back(Round16(s * gain));
  return sound;
}
