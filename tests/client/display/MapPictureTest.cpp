/*
 * Checks that a map picture turns a horizontal tile strip into an 800x600 map surface, keyed on
 * cyan, with each 20x20 cell copied from the strip's tile for that cell's terrain digit. Each
 * LoadMap call with a new picture replaces the display's map surface. A strip too narrow for a
 * digit, or an empty image, leaves that cell black. Tiles are checked at a few sample pixels by
 * recomputing the strip's colour formula in 565 form.
 */
#include "client/display/MapPicture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DisplayTestSupport.h"
#include "platform/LineList.h"
#include "tests/support/MapBuilder.h"

using namespace displaytest;

namespace {

// A strip of `tiles` tiles; tile d is filled with its own colour, and tile 2
// holds a cyan square so the map picture has something to key.
QImage TileStrip(int tiles) {
  QImage strip(20 * tiles, 20, QImage::Format_RGB32);
  for (int x = 0; x < strip.width(); ++x)
    for (int y = 0; y < 20; ++y) {
      const int d = x / 20;
      const bool cyan = d == 2 && x % 20 < 5 && y < 5;
      // Each channel encodes the digit and the position in the tile, so a misplaced tile shows up;
      // e.g. digit 3, pixel (4, 6) gives (64, 36, 195).
      strip.setPixel(x, y, cyan ? qRgb(0, 255, 255) : qRgb(20 * d + x % 20, 10 * d + y, 255 - 20 * d));
    }
  return strip;
}

// Mirrors TileStrip's formula in 565 form for an in-tile position 0..19.
uint16_t TilePixel(int digit, int x, int y) {
  return Rgb888To565(static_cast<uint8_t>(20 * digit + x), static_cast<uint8_t>(10 * digit + y),
                     static_cast<uint8_t>(255 - 20 * digit));
}

// Terrain digit of cell (r, c), 1-based: every digit somewhere.
char DigitAt(int r, int c) { return static_cast<char>('0' + (r * 7 + c) % 10); }

TLineList MapLines() {
  TMapBuilder map;
  for (int r = 1; r <= MapRows; ++r)
    for (int c = 1; c <= MapColumns; ++c) map.Cell(r, c, DigitAt(r, c));
  return map.Lines();
}

TEST(DisplayMapPicture, TilesArePlacedByDigitAndTheMapSurfaceIsKeyed) {
  TDisplay display;
  auto world = std::make_unique<TWorld>();
  TDisplayMapPicture picture(display, TileStrip(10));
  LoadMap(*world, MapLines(), &picture);

  ASSERT_TRUE(display.FDDSMap);
  const TSurface& map = *display.FDDSMap;
  EXPECT_EQ(map.FWidth, 800);
  EXPECT_EQ(map.FHeight, 600);
  EXPECT_TRUE(map.FHasKey);
  EXPECT_EQ(map.FKey, Cyan565);
  for (int r = 1; r <= MapRows; ++r)
    for (int c = 1; c <= MapColumns; ++c) {
      const int d = DigitAt(r, c) - '0';
      for (auto [x, y] : {std::pair{0, 0}, {19, 19}, {7, 13}}) {
        // Only the digit-2 tile's top-left 5x5 square is cyan, so only the (0, 0) sample can hit
        // the key colour.
        const uint16_t expected = d == 2 && x < 5 && y < 5 ? Cyan565 : TilePixel(d, x, y);
        // Cell (r, c) starts at pixel (20(c-1), 20(r-1)); e.g. row 2, column 3, sample (7, 13)
        // lands at (47, 33).
        ASSERT_EQ(map.At(20 * (c - 1) + x, 20 * (r - 1) + y), expected)
            << "row " << r << " column " << c << " pixel " << x << ", " << y;
      }
    }
}

TEST(DisplayMapPicture, TilesOffTheStripStayBlackAndALaterMapReplacesTheSurface) {
  TDisplay display;
  auto world = std::make_unique<TWorld>();
  TDisplayMapPicture first(display, TileStrip(10));
  LoadMap(*world, MapLines(), &first);

  // A strip of 5 tiles: digits 5..9 have no tile.
  TDisplayMapPicture second(display, TileStrip(5));
  LoadMap(*world, MapLines(), &second);
  ASSERT_TRUE(display.FDDSMap);
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= MapColumns; ++c) {
      const int d = DigitAt(r, c) - '0';
      // The 5-tile strip is 100 px wide, and digit d's tile would start at x = 20d. The centre
      // sample (10, 10) avoids the cyan square.
      const uint16_t expected = d >= 5 ? 0 : TilePixel(d, 10, 10);
      ASSERT_EQ(display.FDDSMap->At(20 * (c - 1) + 10, 20 * (r - 1) + 10), expected) << r << ", " << c;
    }

  TDisplayMapPicture none(display, QImage());  // no stone.bmp: all black
  LoadMap(*world, MapLines(), &none);
  // With an empty image there are no tiles, so a pixel near the middle is black whatever its
  // digit.
  EXPECT_EQ(display.FDDSMap->At(410, 310), 0);
}

}  // namespace
