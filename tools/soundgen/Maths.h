#pragma once
// Sine, exponential and logarithm from plain IEEE arithmetic (+, -, *, /
// only), so the generated files do not change with the maths library.
// Accuracy is far beyond what 16-bit samples can show.

constexpr double Pi = 3.14159265358979323846;

// The fractional part of a phase in turns: [0, 1) for any finite value.
double Wrap(double turns);
// sin(2 pi turns).
double SinTurns(double turns);
// e^x for |x| up to a few hundred.
double Exp(double x);
// Natural logarithm of x > 0.
double Ln(double x);
