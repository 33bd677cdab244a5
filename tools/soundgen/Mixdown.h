#pragma once
// From a sound built in doubles to the 16-bit file: no DC, soft edges, a
// set peak level, rounding without the maths library.
#include <vector>

#include "client/sound/Wav.h"

struct TMixdown {
  double Peak = 23000;    // the loudest sample, 1..32767 (23000 is about -3 dBFS)
  double FadeIn = 0.001;  // seconds of rise from silence at the start
  double FadeOut = 0.01;  // seconds of fall to silence at the end
};

TWavSound Mixdown(std::vector<double> samples, int rate, const TMixdown& how);
