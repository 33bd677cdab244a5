#pragma once
// Pictures loaded with Qt, brought onto display surfaces and back.
#include <cstdint>

#include <QImage>

#include "client/display/Display.h"

// Copies the bitmap rectangle (x, y, width, height) onto the whole surface,
// converted to RGB565 and scaled only when the sizes differ. A width or
// height of 0 means the bitmap's own. Parts of the rectangle outside the
// bitmap come out black. Failed for a null bitmap or an absent surface.
TDDResult CopyBitmapToSurface(TSurface* surface, const QImage& bitmap, int32_t x, int32_t y, int32_t width,
                              int32_t height);

// A copy of the screen's pixels for the window to paint; null while there is
// no primary surface.
QImage PrimaryImage(const TDisplay& display);
