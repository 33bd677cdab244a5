// The shipped pictures have the sizes and cell layouts the display reads:
// a wrong cell, a fringe of key colour or a missing band shows up here.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <cstdio>

#include "client/display/SheetGeometry.h"
#include "world/Geometry.h"
#include "tests/support/GameContent.h"

namespace {

// The key colour as an opaque RGB32 value; any pixel equal to it counts as undrawn in every count
// below.
constexpr QRgb Key = 0xff00ffffu;

// Converting to RGB32 gives every sheet one pixel format, so pixel() values compare alike whatever
// depth the file had; a file that cannot be read yields a null image, which the size test checks
// first.
QImage Load(const std::filesystem::path& path) {
  QImage image(QString::fromStdString(path.string()));
  return image.convertToFormat(QImage::Format_RGB32);
}
QImage Sheet(const char* name) { return Load(content::ImagesDir() / name); }

// ORing in the alpha byte makes the comparison ignore whatever alpha pixel() reports, so only the
// colour decides.
bool IsKey(const QImage& image, int x, int y) { return (image.pixel(x, y) | 0xff000000u) == Key; }

// Counts non-key pixels from left up to but not including left+width; left 0, width 60 looks at
// columns 0..59.
int DrawnInRow(const QImage& image, int left, int width, int y) {
  int n = 0;
  for (int x = left; x < left + width; ++x) n += !IsKey(image, x, y);
  return n;
}
// Sums DrawnInRow over rows top..top+height-1, so a rectangle drawn throughout gives width*height.
int DrawnInRect(const QImage& image, int left, int top, int width, int height) {
  int n = 0;
  for (int y = top; y < top + height; ++y) n += DrawnInRow(image, left, width, y);
  return n;
}

TEST(ShippedImages, SizesAreWhatTheDisplayLoads) {
  struct TCase {
    std::filesystem::path Path;
    int Width, Height;
  } const cases[] = {
      {content::ImagesDir() / "warior.bmp", Sheet::WariorWidth, Sheet::WariorHeight},
      {content::ImagesDir() / "anim.bmp", Sheet::AnimWidth, Sheet::AnimHeight},
      {content::ImagesDir() / "gauge.bmp", Sheet::GaugeWidth, Sheet::GaugeHeight},
      {content::ImagesDir() / "bullet.bmp", Sheet::BulletWidth, Sheet::BulletHeight},
      {content::ImagesDir() / "stone.bmp", Sheet::StoneWidth, Sheet::Tile},
      {content::ImagesDir() / "reclam.bmp", ScreenWidth, ScreenHeight},
      {content::SourceDir() / "client" / "resources" / "title1.png", ScreenWidth, ScreenHeight},
      {content::SourceDir() / "resources" / "logo.png", 100, 20},
  };
  // Load is used rather than Sheet because two of the pictures live outside the images folder.
  for (const TCase& c : cases) {
    const QImage image = Load(c.Path);
    ASSERT_FALSE(image.isNull()) << c.Path;
    EXPECT_EQ(image.width(), c.Width) << c.Path;
    EXPECT_EQ(image.height(), c.Height) << c.Path;
  }
}

TEST(ShippedImages, SheetsAreTwentyFourBitBitmaps) {
  for (const char* name : {"warior.bmp", "anim.bmp", "gauge.bmp", "bullet.bmp", "stone.bmp", "reclam.bmp"}) {
    // Reads the raw header because QImage hides the file's own bit depth; byte 28 of a BMP header
    // is the low byte of the bits-per-pixel field.
    std::FILE* f = std::fopen((content::ImagesDir() / name).string().c_str(), "rb");
    ASSERT_NE(f, nullptr) << name;
    unsigned char header[30] = {};
    const size_t read = std::fread(header, 1, sizeof header, f);
    std::fclose(f);
    // A short read would leave zeroed bytes and a misleading bits check, so the case stops here.
    ASSERT_EQ(read, sizeof header) << name;
    EXPECT_EQ(header[0], 'B') << name;
    EXPECT_EQ(header[1], 'M') << name;
    EXPECT_EQ(header[28], 24) << name << ": bits per pixel";
  }
}

TEST(ShippedImages, EverySoldierCellStandsOnItsBottomRow) {
  const QImage w = Sheet("warior.bmp");
  for (int team = 0; team < 2; ++team)
    for (int step = 0; step < 2; ++step)
      for (int firing = 0; firing < 2; ++firing)
        for (int dir = 1; dir <= 4; ++dir) {
          // Cells are 60 pixels square, firing cells sit 240 to the right of walking ones and the
          // second team starts at row 121; team 1, step 1, firing, dir 2 gives left 300, top 181.
          const int left = 60 * (dir - 1) + 240 * firing, top = 60 * step + 121 * team;
          SCOPED_TRACE(testing::Message() << "team " << team << " step " << step << " firing " << firing
                                          << " dir " << dir);
          // More than 400 of the cell's 3600 pixels must be drawn, so an empty or nearly empty
          // cell fails.
          EXPECT_GT(DrawnInRect(w, left, top, 60, 60), 400) << "the soldier is missing";
          EXPECT_GT(DrawnInRow(w, left, 60, top + 59), 0) << "feet are not on the cell's bottom row";
        }
  // TeamRowStep - 1 is the row separating the two teams' blocks of cells.
  EXPECT_EQ(DrawnInRow(w, 0, Sheet::WariorWidth, Sheet::TeamRowStep - 1), 0)
      << "the row between the teams must stay clear";
}

// The muzzle flash sits where the bullets leave the sprite.
TEST(ShippedImages, FiringCellsFlashAtTheMuzzle) {
  const QImage w = Sheet("warior.bmp");
  struct TCase {
    int Dir, X, Y, W, H;
  } const cases[] = {
      {1, 16, 50, 9, 10},  // down: column about 20, below the body
      {2, 36, 0, 9, 6},    // up: column about 40, above the head
      {3, 54, 15, 6, 11},  // right: near the right edge, about row 20
      {4, 0, 15, 6, 11},   // left: mirrored
  };
  for (int team = 0; team < 2; ++team)
    for (const TCase& c : cases) {
      // The firing cell for this direction; subtracting 240 gives the walking cell at the same
      // spot, so the flash region must hold more drawn pixels when firing.
      const int left = 60 * (c.Dir - 1) + 240, top = 121 * team;
      const int firingPixels = DrawnInRect(w, left + c.X, top + c.Y, c.W, c.H);
      const int walkingPixels = DrawnInRect(w, left - 240 + c.X, top + c.Y, c.W, c.H);
      EXPECT_GT(firingPixels, walkingPixels) << "team " << team << " dir " << c.Dir;
    }
}

TEST(ShippedImages, TeamsDifferAtAGlance) {
  const QImage w = Sheet("warior.bmp");
  int differing = 0;
  // Compares each pixel of the first team's top 60 rows with the one TeamRowStep below; more than
  // a tenth of WariorWidth*SoldierCell must differ.
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < Sheet::WariorWidth; ++x) differing += w.pixel(x, y) != w.pixel(x, y + Sheet::TeamRowStep);
  EXPECT_GT(differing, Sheet::WariorWidth * Sheet::SoldierCell / 10);
}

TEST(ShippedImages, BulletTracersStartAtTheBulletsPoint) {
  const QImage b = Sheet("bullet.bmp");
  for (int team = 0; team < 2; ++team)
    for (int frame = 0; frame < 2; ++frame)
      for (int dir = 1; dir <= 4; ++dir) {
        // Tracer cells are 10 pixels wide; the second team starts at row 21 but its rows end at
        // 20*team+10*frame+10, so team 1 frame 0 spans rows 21..29, nine rows.
        const int left = 10 * (dir - 1), top = 10 * frame + 21 * team;
        const int bottom = 10 * frame + 10 + 20 * team;  // exclusive
        // The top-left pixel of each cell is where the tracer starts, so it must be drawn.
        EXPECT_FALSE(IsKey(b, left, top)) << "team " << team << " frame " << frame << " dir " << dir;
        EXPECT_GT(DrawnInRect(b, left, top, 10, bottom - top), 2);
      }
  EXPECT_EQ(DrawnInRow(b, 0, 80, 20), 0) << "row 20 is never drawn from";
  EXPECT_EQ(DrawnInRow(b, 0, 80, 30), 0) << "row 30 is never drawn from";
  // Nothing the display never reads may hold part of a tracer.
  EXPECT_EQ(DrawnInRect(b, 40, 0, 40, 40), 0);
}

TEST(ShippedImages, GaugeBandsFillTheirRowsAndNothingBelow) {
  const QImage g = Sheet("gauge.bmp");
  // Rows 0..29 must be drawn throughout, 120*30 pixels, and rows 30..39 left empty.
  EXPECT_EQ(DrawnInRect(g, 0, 0, 120, 30), 120 * 30) << "a bar shows the key colour";
  EXPECT_EQ(DrawnInRect(g, 0, 30, 120, 10), 0);
  // The three bands differ: each is its own colour.
  EXPECT_NE(g.pixel(60, 4), g.pixel(60, 14));
  EXPECT_NE(g.pixel(60, 14), g.pixel(60, 24));
}

TEST(ShippedImages, ObjectsStayInsideTheirCellsAndAnimate) {
  const QImage a = Sheet("anim.bmp");
  for (int v = 0; v < 5; ++v) {
    int changed = 0;
    for (int f = 0; f < 2; ++f) {
      // Objects sit 80 pixels apart with two 40-pixel frames side by side; each frame needs more
      // than 40 drawn pixels.
      const int left = 80 * v + 40 * f;
      EXPECT_GT(DrawnInRect(a, left, 0, 40, 40), 40) << "object " << v << " frame " << f;
    }
    // Counts pixels that differ between an object's two frames; zero means it does not animate.
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) changed += a.pixel(80 * v + x, y) != a.pixel(80 * v + 40 + x, y);
    EXPECT_GT(changed, 0) << "object " << v << " does not move";
  }
}

TEST(ShippedImages, TilesAreOpaqueAndLaddersAndSolidsReadApart) {
  const QImage s = Sheet("stone.bmp");
  // The whole 200x20 strip must be drawn, so no tile lets the map behind it show through.
  EXPECT_EQ(DrawnInRect(s, 0, 0, 200, 20), 200 * 20) << "a tile shows the key colour through the map";
  // Solid tiles carry a lighter top edge than the dark open backgrounds.
  auto brightness = [&](int x, int y) { return qGray(s.pixel(x, y)); };
  // Tiles 1..4 are sampled at row 10 of their centre column, tiles 5..9 at row 0, their top edge.
  for (int open = 1; open <= 4; ++open)
    for (int solid = 5; solid <= 9; ++solid)
      EXPECT_GT(brightness(20 * solid + 10, 0), brightness(20 * open + 10, 10)) << open << " vs " << solid;
}

}  // namespace
