/*
 * Composes the terrain picture in a 32-bit QImage and then hands it to the display. DrawTile
 * copies one CellSize square, cut from the tile strip at x = digit * CellSize, into the cell's
 * place. Finish makes a fresh map surface, copies the picture's top-left ScreenWidth x
 * ScreenHeight onto it and sets the colour key, so every DrawTile has to come before Finish to
 * appear.
 */
#include "client/display/MapPicture.h"

#include <algorithm>
#include <cstring>

#include "client/display/Bitmaps.h"

TDisplayMapPicture::TDisplayMapPicture(TDisplay& display, const QImage& tileStrip)
    : FDisplay(display),
      FTiles(tileStrip.convertToFormat(QImage::Format_RGB32)),
      FImage4(ScreenWidth + 1, ScreenHeight + 1, QImage::Format_RGB32) {
  FImage4.fill(Qt::black);
}

void TDisplayMapPicture::DrawTile(int row, int column, int digit) {
  // The part of the tile that lies on the strip; the rest is left as it was.
  if (row < 1 || row > MapRows || column < 1 || column > MapColumns) return;
  const int sourceLeft = CellSize * digit;
  // A tile that runs past the strip's right edge copies only the part on the strip; one that
  // starts past it gives width <= 0 and copies nothing.
  const int width = std::min(CellSize, FTiles.width() - sourceLeft);
  const int height = std::min(CellSize, FTiles.height());
  if (sourceLeft < 0 || width <= 0 || height <= 0) return;
  // Rows and columns count from 1, so cell (1,1) lands at the picture's top-left corner.
  const int destLeft = CellSize * (column - 1);
  const int destTop = CellSize * (row - 1);
  for (int y = 0; y < height; ++y)
    std::memcpy(reinterpret_cast<QRgb*>(FImage4.scanLine(destTop + y)) + destLeft,
                reinterpret_cast<const QRgb*>(FTiles.constScanLine(y)) + sourceLeft,
                static_cast<size_t>(width) * sizeof(QRgb));
}

void TDisplayMapPicture::Finish() {
  FDisplay.CreateSurface(FDisplay.FDDSMap, ScreenWidth, ScreenHeight);
  CopyBitmapToSurface(FDisplay.FDDSMap.get(), FImage4, 0, 0, ScreenWidth, ScreenHeight);
  SetSurfaceColorKey(FDisplay.FDDSMap.get(), KeyColor);
}
