/*
 * Sets up the display device, the screen and the back buffer, then loads the picture files under
 * images into display surfaces and keeps two of them as plain images. LoadSheet sizes a surface
 * from one bitmap, fills it and colour-keys it; the title pictures are copied without a key.
 */
#include "client/display/PreparingMaps.h"

#include <filesystem>

#include "client/display/Bitmaps.h"
#include "client/display/SheetGeometry.h"
#include "platform/Errors.h"

namespace fs = std::filesystem;

namespace {

QImage LoadBitmap(const fs::path& path) {
  QImage image;
  // Any file Qt cannot load ends the set-up with EFOpenError naming that path.
  if (!image.load(QString::fromStdString(path.string()))) throw EFOpenError(path);
  return image;
}

// Load, create, copy, then key: the key is matched on a surface that already
// holds its picture.
void LoadSheet(TDisplay& display, std::unique_ptr<TSurface>& field, const fs::path& path, int width,
               int height) {
  const QImage bitmap = LoadBitmap(path);
  // A size of 0 takes the bitmap's own, as warior.bmp does.
  if (width == 0) width = bitmap.width();
  if (height == 0) height = bitmap.height();
  display.CreateSurface(field, width, height);
  CopyBitmapToSurface(field.get(), bitmap, 0, 0, width, height);
  SetSurfaceColorKey(field.get(), KeyColor);
}

}  // namespace

void PreparingMaps(TDisplay& display, const fs::path& dataDir, TDisplayImages& images, const QImage& title1,
                   TErrorReporter& reporter) {
  display.OpenDevice();
  display.CreatePrimary();
  // Without a back buffer no file is read and nothing is thrown; only the message tells of it.
  if (display.CreateBackBuffer() != TDDResult::Ok) {
    reporter.ShowMessage("Could not Create FDDSBack...sorry");
    return;
  }
  const fs::path imagesDir = dataDir / "images";
  const fs::path warior = imagesDir / "warior.bmp";
  // Without warior.bmp no sheet or title surface is made, yet the tile strip is still looked for.
  if (fs::exists(warior)) {
    images.ImageBuf = LoadBitmap(warior);
    LoadSheet(display, display.FDDSWarior, warior, 0, 0);
    LoadSheet(display, display.FDDSAnim, imagesDir / "anim.bmp", Sheet::AnimWidth, Sheet::AnimHeight);
    LoadSheet(display, display.FDDSGauge, imagesDir / "gauge.bmp", Sheet::GaugeWidth, Sheet::GaugeHeight);
    LoadSheet(display, display.FDDSBullet, imagesDir / "bullet.bmp", Sheet::BulletWidth, Sheet::BulletHeight);

    display.CreateSurface(display.FDDSShow1, ScreenWidth, ScreenHeight);
    CopyBitmapToSurface(display.FDDSShow1.get(), title1, 0, 0, ScreenWidth, ScreenHeight);

    // reclam.bmp is not checked for first, so a missing one throws.
    const QImage show2 = LoadBitmap(imagesDir / "reclam.bmp");
    display.CreateSurface(display.FDDSShow2, ScreenWidth, ScreenHeight);
    CopyBitmapToSurface(display.FDDSShow2.get(), show2, 0, 0, ScreenWidth, ScreenHeight);
  }

  const fs::path stone = imagesDir / "stone.bmp";
  if (fs::exists(stone)) images.Image3 = LoadBitmap(stone);
}
