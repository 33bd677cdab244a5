#include "client/display/Bitmaps.h"

#include <gtest/gtest.h>

#include "DisplayTestSupport.h"

using namespace displaytest;

namespace {

QImage Picture(int width, int height, QRgb (*colorAt)(int x, int y)) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, colorAt(x, y));
  return image;
}

// Transparency is decided on the 16-bit value: what the 565 format cannot
// tell from cyan is left out, a colour one step away in 565 is not.
TEST(SheetKey, ColoursSharingCyansSixteenBitValueAreTransparentOthersAreNot) {
  const struct {
    QRgb Color;
    bool Transparent;
  } cases[] = {
      {qRgb(200, 100, 50), false},  // pixel (0, 0): must keep its colour after the key is set
      {qRgb(0, 255, 255), true},    {qRgb(7, 252, 248), true},  {qRgb(4, 253, 250), true},
      {qRgb(8, 255, 255), false},   {qRgb(0, 251, 255), false}, {qRgb(0, 255, 247), false},
  };
  constexpr int Count = static_cast<int>(std::size(cases));
  QImage bitmap(Count, 1, QImage::Format_RGB32);
  for (int i = 0; i < Count; ++i) bitmap.setPixel(i, 0, cases[i].Color);

  TSurface sheet(Count, 1), screen(Count, 1);
  ASSERT_EQ(CopyBitmapToSurface(&sheet, bitmap, 0, 0, 0, 0), TDDResult::Ok);
  const uint16_t firstBefore = sheet.At(0, 0);
  ASSERT_EQ(SetSurfaceColorKey(&sheet, KeyColor), TDDResult::Ok);
  EXPECT_EQ(sheet.At(0, 0), firstBefore);
  EXPECT_EQ(firstBefore, Rgb888To565(200, 100, 50));

  FillSurface(&screen, 0x1234);
  ASSERT_EQ(BltFast(&screen, 0, 0, &sheet, {0, 0, Count, 1}, TBltKey::SourceKey), TDDResult::Ok);
  for (int i = 0; i < Count; ++i) {
    const QRgb c = cases[i].Color;
    EXPECT_EQ(screen.At(i, 0), cases[i].Transparent ? 0x1234
                                                     : Rgb888To565(qRed(c), qGreen(c), qBlue(c)))
        << "case " << i;
  }
}

TEST(CopyBitmapToSurface, CopiesOneToOneAtTheSurfacesSizeAndScalesOtherwise) {
  // Each pixel its own colour: red from x, green from y.
  const QImage bitmap = Picture(6, 4, [](int x, int y) { return qRgb(x * 40, y * 60, 0); });
  const auto at = [](int x, int y) { return Rgb888To565(static_cast<uint8_t>(x * 40), static_cast<uint8_t>(y * 60), 0); };

  TSurface part(3, 2);  // a larger bitmap gives its top-left part, unscaled
  ASSERT_EQ(CopyBitmapToSurface(&part, bitmap, 0, 0, 3, 2), TDDResult::Ok);
  EXPECT_EQ(part.FPixels, (std::vector<uint16_t>{at(0, 0), at(1, 0), at(2, 0), at(0, 1), at(1, 1), at(2, 1)}));

  TSurface offset(2, 2);  // the rectangle starts where asked
  ASSERT_EQ(CopyBitmapToSurface(&offset, bitmap, 3, 1, 2, 2), TDDResult::Ok);
  EXPECT_EQ(offset.FPixels, (std::vector<uint16_t>{at(3, 1), at(4, 1), at(3, 2), at(4, 2)}));

  TSurface doubled(12, 8);  // width and height 0: the whole bitmap, scaled to the surface
  ASSERT_EQ(CopyBitmapToSurface(&doubled, bitmap, 0, 0, 0, 0), TDDResult::Ok);
  EXPECT_EQ(doubled.At(0, 0), at(0, 0));
  EXPECT_EQ(doubled.At(11, 7), at(5, 3));
  EXPECT_EQ(doubled.At(5, 2), at(2, 1));

  TSurface beyond(8, 4);  // past the bitmap's right edge: black
  ASSERT_EQ(CopyBitmapToSurface(&beyond, bitmap, 0, 0, 8, 4), TDDResult::Ok);
  EXPECT_EQ(beyond.At(5, 3), at(5, 3));
  EXPECT_EQ(beyond.At(6, 0), 0);

  EXPECT_EQ(CopyBitmapToSurface(&part, QImage(), 0, 0, 3, 2), TDDResult::Failed);
  EXPECT_EQ(CopyBitmapToSurface(nullptr, bitmap, 0, 0, 3, 2), TDDResult::Failed);
}

TEST(PrimaryImage, HoldsTheScreensPixels) {
  TDisplay display;
  EXPECT_TRUE(PrimaryImage(display).isNull());
  display.CreatePrimary();
  FillPattern(*display.FDDSPrimary, 3);
  const QImage image = PrimaryImage(display);
  ASSERT_EQ(image.size(), QSize(800, 600));
  EXPECT_EQ(image.format(), QImage::Format_RGB16);
  for (int y : {0, 299, 599})
    for (int x : {0, 401, 799})
      EXPECT_EQ(reinterpret_cast<const uint16_t*>(image.constScanLine(y))[x], display.FDDSPrimary->At(x, y));
}

}  // namespace
