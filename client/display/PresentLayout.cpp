#include "client/display/PresentLayout.h"

#include <algorithm>
#include <cmath>

TPresentLayout ChoosePresentLayout(int windowWidth, int windowHeight, double devicePixelRatio,
                                   int pictureWidth, int pictureHeight, TScaleMode mode) {
  TPresentLayout layout;
  if (!(devicePixelRatio > 0) || !std::isfinite(devicePixelRatio)) devicePixelRatio = 1;
  // Rounded as Qt sizes the window's backing store.
  layout.DeviceWidth = std::max(0, static_cast<int>(std::lround(windowWidth * devicePixelRatio)));
  layout.DeviceHeight = std::max(0, static_cast<int>(std::lround(windowHeight * devicePixelRatio)));
  if (pictureWidth <= 0 || pictureHeight <= 0) return layout;
  const int64_t dw = layout.DeviceWidth, dh = layout.DeviceHeight;

  // Whole multiples first: with one that fits, the integer mode takes it.
  const int64_t whole = std::min(dw / pictureWidth, dh / pictureHeight);
  int64_t w, h;
  if (mode == TScaleMode::Integer && whole >= 1) {
    w = whole * pictureWidth;
    h = whole * pictureHeight;
  } else if (dw * pictureHeight <= dh * pictureWidth) {
    // Integer arithmetic, so a 4:3 window gets the exact multiple.
    w = dw;
    h = dw * pictureHeight / pictureWidth;
  } else {
    h = dh;
    w = dh * pictureWidth / pictureHeight;
  }
  layout.Width = static_cast<int>(w);
  layout.Height = static_cast<int>(h);
  layout.X = static_cast<int>((dw - w) / 2);
  layout.Y = static_cast<int>((dh - h) / 2);
  return layout;
}
