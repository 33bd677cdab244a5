#pragma once
// Where the 4:3 game picture goes in a window of any size, in device pixels,
// so the window can paint it 1:1 whatever the device pixel ratio.
#include <cstdint>

enum class TScaleMode {
  Fit,      // the largest scale that shows the whole picture, fractions too
  Integer,  // whole-number scales only (fractional only when even 1 is too big)
};

struct TPresentLayout {
  int DeviceWidth = 0;   // the window, device pixels, >= 0
  int DeviceHeight = 0;
  int X = 0;             // the picture's top-left in the window, device pixels
  int Y = 0;
  int Width = 0;         // the picture, device pixels; 0 when nothing fits
  int Height = 0;

  bool operator==(const TPresentLayout&) const = default;
};

// The window is windowWidth x windowHeight logical pixels at
// devicePixelRatio (> 0); the picture pictureWidth x pictureHeight pixels.
// The picture is centred, its aspect kept to within a device pixel; the
// rest of the window is margin.
TPresentLayout ChoosePresentLayout(int windowWidth, int windowHeight, double devicePixelRatio,
                                   int pictureWidth, int pictureHeight, TScaleMode mode);
