#pragma once
// The display set-up run once while the game window is created.
#include <QImage>

#include "client/display/Display.h"
#include <filesystem>
#include "platform/Reporter.h"

// Pictures the set-up keeps for others besides the display surfaces.
struct TDisplayImages {
  QImage ImageBuf;  // the whole of warior.bmp, for the lobby's team previews
  QImage Image3;    // stone.bmp: the tile strip, tile d at (20*d, 0), 20x20
};

// Opens the device, makes the screen and back buffer and, when
// dataDir/images/warior.bmp exists, loads every sheet and both title
// pictures (`title1` is title picture 1); then the tile strip.
// A back buffer that cannot be made is told through `reporter`
// ("Could not Create FDDSBack...sorry") and ends the set-up. A later picture
// file that cannot be loaded throws EFOpenError naming it: run this inside
// RunHandler.
void PreparingMaps(TDisplay& display, const std::filesystem::path& dataDir, TDisplayImages& images,
                   const QImage& title1, TErrorReporter& reporter);
