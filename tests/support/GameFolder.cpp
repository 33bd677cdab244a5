/*
 * Builds a throwaway game folder with plain sprite sheets and one map, then makes it the working
 * directory and config home so the game reads only test files.
 */
#include "tests/support/GameFolder.h"

#include <QColor>
#include <QDir>
#include <QImage>

#include <filesystem>

#include "tests/support/Files.h"
#include "tests/support/MapBuilder.h"

namespace {

QImage Filled(int w, int h, QColor colour) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

}  // namespace

TGameFolder::TGameFolder() {
  // An invalid temporary folder leaves everything unset, which Valid() reports.
  if (!FDir.isValid()) return;
  const QString dir = FDir.path();
  QDir(dir).mkpath("images");
  QDir(dir).mkpath("maps");
  Filled(480, 241, QColor(200, 0, 0)).save(dir + "/images/warior.bmp");
  Filled(400, 40, QColor(0, 0, 200)).save(dir + "/images/anim.bmp");
  Filled(120, 40, QColor(0, 200, 0)).save(dir + "/images/gauge.bmp");
  Filled(80, 40, QColor(255, 255, 255)).save(dir + "/images/bullet.bmp");
  Filled(800, 600, QColor(0, 0, 255)).save(dir + "/images/reclam.bmp");
  Filled(200, 20, QColor(40, 40, 40)).save(dir + "/images/stone.bmp");
  WriteFile(std::filesystem::path(dir.toStdString()) / "maps" / "default.map",
            TMapBuilder('1').Title("Open field").Text());
  QDir::setCurrent(dir);
  qputenv("XDG_CONFIG_HOME", (dir + "/config").toLocal8Bit());
}

// Runs before the QTemporaryDir member is destroyed, so the process leaves the folder before it is
// removed.
TGameFolder::~TGameFolder() { QDir::setCurrent(QDir::tempPath()); }
