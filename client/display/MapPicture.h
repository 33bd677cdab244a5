#pragma once
// The terrain picture: tiles from the tile strip laid out by the map's
// terrain digits, then handed to the display as the map surface.
#include <QImage>

#include "client/display/Display.h"
#include "world/MapLoader.h"

class TDisplayMapPicture : public TMapPicture {
public:
  // `tileStrip` is the strip loaded at set-up (TDisplayImages::Image3); it
  // may be null, and then every tile stays black.
  TDisplayMapPicture(TDisplay& display, const QImage& tileStrip);

  void DrawTile(int row, int column, int digit) override;
  // Makes FDDSMap (dropping any previous one), copies the picture's top-left
  // 800x600 onto it and sets the cyan key.
  void Finish() override;

private:
  TDisplay& FDisplay;
  QImage FTiles;   // the tile strip as 32-bit RGB
  QImage FImage4;  // the picture composed so far, 801x601 (top-left 800x600 used), starts black
};
