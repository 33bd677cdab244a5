#include "soundgen/Maths.h"

#include <cstdint>
#include <initializer_list>

double Wrap(double turns) {
  // The cast truncates exactly; one correction step covers negatives.
  double f = turns - double(int64_t(turns));
  if (f < 0) f += 1;
  if (f >= 1) f -= 1;
  return f;
}

double SinTurns(double turns) {
  double t = Wrap(turns);
  double sign = 1;
  if (t >= 0.5) {
    t -= 0.5;
    sign = -1;
  }
  if (t > 0.25) t = 0.5 - t;
  // Taylor series on [0, pi/2]; the first left-out term is below 1e-9.
  const double x = 2 * Pi * t;
  const double x2 = x * x;
  double p = 1.0 / 6227020800.0;
  p = p * x2 - 1.0 / 39916800.0;
  p = p * x2 + 1.0 / 362880.0;
  p = p * x2 - 1.0 / 5040.0;
  p = p * x2 + 1.0 / 120.0;
  p = p * x2 - 1.0 / 6.0;
  p = p * x2 + 1.0;
  return sign * x * p;
}

double Exp(double x) {
  // Halve the argument until the series converges in a few terms, then
  // square the result back up.
  int halvings = 0;
  while ((x > 1.0 / 64 || x < -1.0 / 64) && halvings < 40) {
    x *= 0.5;
    ++halvings;
  }
  double p = 1.0 / 40320.0;
  for (const double c : {1.0 / 5040.0, 1.0 / 720.0, 1.0 / 120.0, 1.0 / 24.0, 1.0 / 6.0, 1.0 / 2.0, 1.0, 1.0})
    p = p * x + c;
  for (int i = 0; i < halvings; ++i) p *= p;
  return p;
}

double Ln(double x) {
  constexpr double Ln2 = 0.69314718055994530942;
  int twos = 0;
  while (x >= 2 && twos < 2000) {
    x *= 0.5;
    ++twos;
  }
  while (x < 1 && twos > -2000) {
    x *= 2;
    --twos;
  }
  if (x > 1.41421356) {
    x *= 0.5;
    ++twos;
  }
  // ln x = 2 atanh(s) with |s| <= 0.18 here.
  const double s = (x - 1) / (x + 1);
  const double s2 = s * s;
  double p = 1.0 / 23.0;
  for (int k = 21; k >= 1; k -= 2) p = p * s2 + 1.0 / k;
  return twos * Ln2 + 2 * s * p;
}
