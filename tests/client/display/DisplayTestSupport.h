#pragma once
// Small displays with sheets of known pixels, and checks that read a
// presented frame back pixel by pixel.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/display/Display.h"
#include "client/display/Render.h"
#include "client/display/SheetGeometry.h"
#include "world/World.h"

namespace displaytest {

constexpr uint16_t Cyan565 = 0x07FF;

// A pattern no two nearby cells share, so a copy from the wrong rectangle
// shows. Every 17th pixel along a diagonal is cyan, so each cell has some
// transparent pixels.
inline uint16_t PatternPixel(int seed, int x, int y) {
  if ((x + 2 * y + seed) % 17 == 0) return Cyan565;
  const auto value = static_cast<uint16_t>(x * 0x9E37 + y * 0x79B9 + seed * 0x3C6F);
  return value == Cyan565 ? 0x0800 : value;
}

inline void FillPattern(TSurface& surface, int seed) {
  for (int y = 0; y < surface.FHeight; ++y)
    for (int x = 0; x < surface.FWidth; ++x) surface.At(x, y) = PatternPixel(seed, x, y);
}

// A set-up display: screen, back buffer, keyed pattern sheets of full size
// (the player sheet 480x241 holds every cell) and a keyed pattern map; a
// world with nothing in it.
class TFrameTest : public ::testing::Test {
protected:
  TFrameTest() {
    D.OpenDevice();
    D.CreatePrimary();
    D.CreateBackBuffer();
    MakeSheet(D.FDDSWarior, Sheet::WariorWidth, Sheet::WariorHeight, 1);
    MakeSheet(D.FDDSAnim, Sheet::AnimWidth, Sheet::AnimHeight, 2);
    MakeSheet(D.FDDSGauge, Sheet::GaugeWidth, Sheet::GaugeHeight, 3);
    MakeSheet(D.FDDSBullet, Sheet::BulletWidth, Sheet::BulletHeight, 4);
    MakeSheet(D.FDDSMap, 800, 600, 5);
    D.FOnPresent = [this] { ++FPresents; };
  }

  void MakeSheet(std::unique_ptr<TSurface>& field, int width, int height, int seed) {
    D.CreateSurface(field, width, height);
    FillPattern(*field, seed);
    SetSurfaceColorKey(field.get(), KeyColor);
  }

  // Renders and returns the screen.
  const std::vector<uint16_t>& Frame() {
    Render(D, W);
    return D.FDDSPrimary->FPixels;
  }
  uint16_t Screen(int x, int y) const { return D.FDDSPrimary->At(x, y); }
  uint16_t MapAt(int x, int y) const { return D.FDDSMap->At(x, y); }

  // The cell `rect` of `sheet` is on screen at (x, y): its cyan pixels show
  // the map, all others are the sheet's own.
  ::testing::AssertionResult CellAt(int x, int y, const TSurface& sheet, TRect rect) const {
    for (int j = 0; j < rect.Bottom - rect.Top; ++j)
      for (int i = 0; i < rect.Right - rect.Left; ++i) {
        const uint16_t own = sheet.At(rect.Left + i, rect.Top + j);
        const uint16_t expected = own == Cyan565 ? MapAt(x + i, y + j) : own;
        if (Screen(x + i, y + j) != expected)
          return ::testing::AssertionFailure() << "screen (" << x + i << ", " << y + j << ") is "
                                               << Screen(x + i, y + j) << ", expected " << expected;
      }
    return ::testing::AssertionSuccess();
  }

  // As CellAt, and the one-pixel ring around it shows the map: the cell has
  // exactly that size.
  ::testing::AssertionResult CellAloneAt(int x, int y, const TSurface& sheet, TRect rect) const {
    if (auto inside = CellAt(x, y, sheet, rect); !inside) return inside;
    const int width = rect.Right - rect.Left, height = rect.Bottom - rect.Top;
    for (int j = -1; j <= height; ++j)
      for (int i = -1; i <= width; ++i) {
        if (i >= 0 && i < width && j >= 0 && j < height) continue;
        const int sx = x + i, sy = y + j;
        if (sx < 0 || sy < 0 || sx >= ScreenWidth || sy >= ScreenHeight) continue;
        if (Screen(sx, sy) != MapAt(sx, sy))
          return ::testing::AssertionFailure() << "ring pixel (" << sx << ", " << sy << ") is not the map";
      }
    return ::testing::AssertionSuccess();
  }

  TDisplay D;
  std::unique_ptr<TWorld> FWorld = std::make_unique<TWorld>();
  TWorld& W = *FWorld;
  int FPresents = 0;
};

}  // namespace displaytest
