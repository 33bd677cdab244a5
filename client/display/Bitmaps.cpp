/*
 * Moves pixels between Qt images and the 16-bit display surfaces. CopyBitmapToSurface restores the
 * surface, crops the bitmap's rectangle, stretches it to the surface's size and writes it as
 * RGB565. PrimaryImage copies the primary surface row by row into an RGB16 image.
 */
#include "client/display/Bitmaps.h"

#include <cstring>

TDDResult CopyBitmapToSurface(TSurface* surface, const QImage& bitmap, int32_t x, int32_t y, int32_t width,
                              int32_t height) {
  if (bitmap.isNull() || !surface) return TDDResult::Failed;
  RestoreSurface(*surface);
  // Restoring can leave the surface lost, and then nothing is written.
  if (surface->FLost) return TDDResult::SurfaceLost;
  if (width == 0) width = bitmap.width();
  if (height == 0) height = bitmap.height();
  if (width < 0 || height < 0) return TDDResult::Failed;

  // Converting to RGB32 first lets each row below be read as QRgb values.
  QImage picture = bitmap.convertToFormat(QImage::Format_RGB32).copy(x, y, width, height);
  // Scaling is nearest-pixel: a 320x200 crop on a 640x400 surface becomes 2x2 blocks, and no
  // blended colours appear.
  if (picture.width() != surface->FWidth || picture.height() != surface->FHeight)
    picture = picture.scaled(surface->FWidth, surface->FHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation);

  // Our own 8-bit to 565 conversion, the same MatchSurfaceColor uses, so a
  // picture's cyan and the key agree.
  for (int row = 0; row < surface->FHeight; ++row) {
    const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(row));
    uint16_t* pixels = surface->Row(row);
    for (int column = 0; column < surface->FWidth; ++column)
      pixels[column] = Rgb888To565(static_cast<uint8_t>(qRed(line[column])),
                                   static_cast<uint8_t>(qGreen(line[column])),
                                   static_cast<uint8_t>(qBlue(line[column])));
  }
  return TDDResult::Ok;
}

QImage PrimaryImage(const TDisplay& display) {
  const TSurface* primary = display.FDDSPrimary.get();
  if (!primary) return QImage();
  QImage image(primary->FWidth, primary->FHeight, QImage::Format_RGB16);
  for (int row = 0; row < primary->FHeight; ++row)
    std::memcpy(image.scanLine(row), primary->Row(row), static_cast<size_t>(primary->FWidth) * sizeof(uint16_t));
  return image;
}
