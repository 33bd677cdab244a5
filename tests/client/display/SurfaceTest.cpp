/*
 * Tests the 16-bit surface routines: BltFast copying a source rectangle into a destination, with
 * or without skipping pixels that equal the source's colour key, plus FillSurface, RestoreSurface,
 * SetSurfaceColorKey and MatchSurfaceColor. A fixture builds fresh surfaces so that no run's
 * writes carry over into another. The table test checks each destination pixel against an image
 * worked out from the case's rectangle and offset. That verifies both the result code and that a
 * rejected copy draws nothing at all.
 */
#include "client/display/Surface.h"

#include <gtest/gtest.h>

#include <climits>

#include "DisplayTestSupport.h"

using namespace displaytest;

namespace {

// A 10x8 pattern source and a 20x10 destination filled with one value.
struct TCopyFixture {
  TCopyFixture() {
    FillPattern(Source, 9);
    SetSurfaceColorKey(&Source, KeyColor);
    FillSurface(&Dest, 0x1111);
  }
  TSurface Source{10, 8};
  TSurface Dest{20, 10};
};

TEST(BltFast, CopiesOnlyWhatFitsWhollyAndNeverClips) {
  struct TCase {
    const char* What;
    TRect Rect;
    int32_t X, Y;
    bool Fits;
  } cases[] = {
      {"whole source at the right and bottom edges", {0, 0, 10, 8}, 10, 2, true},
      {"a corner of the source", {7, 5, 10, 8}, 0, 0, true},
      {"one column past the right edge", {0, 0, 10, 8}, 11, 2, false},
      {"one row past the bottom edge", {0, 0, 10, 8}, 0, 3, false},
      {"left of the destination", {0, 0, 10, 8}, -1, 0, false},
      {"above the destination", {0, 0, 2, 2}, 0, -1, false},
      {"source rectangle past its right", {5, 0, 11, 8}, 0, 0, false},
      {"source rectangle past its bottom", {0, 4, 2, 9}, 0, 0, false},
      {"source rectangle left of it", {-1, 0, 3, 3}, 0, 0, false},
      {"source rectangle above it", {0, -1, 3, 3}, 0, 0, false},
      {"empty rectangle", {3, 3, 3, 5}, 0, 0, false},
      {"inverted rectangle", {5, 5, 3, 3}, 0, 0, false},
      {"position near INT32_MAX", {0, 0, 2, 2}, INT32_MAX - 1, 0, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    for (TBltKey key : {TBltKey::Opaque, TBltKey::SourceKey}) {
      // Built again for each key, so the Opaque run's writes cannot change what the SourceKey run
      // expects.
      TCopyFixture f;
      const TDDResult result = BltFast(&f.Dest, c.X, c.Y, &f.Source, c.Rect, key);
      EXPECT_EQ(result, c.Fits ? TDDResult::Ok : TDDResult::Failed);
      for (int y = 0; y < f.Dest.FHeight; ++y)
        for (int x = 0; x < f.Dest.FWidth; ++x) {
          // Maps a destination pixel back to its source pixel. For the case {7, 5, 10, 8} at (0,
          // 0), pixel (2, 1) reads source (9, 6) and is inside. Pixel (3, 0) gives sx = 10, which
          // is not below Right, so it keeps 0x1111.
          const int sx = x - c.X + c.Rect.Left, sy = y - c.Y + c.Rect.Top;
          const bool inside = c.Fits && x >= c.X && y >= c.Y && sx < c.Rect.Right && sy < c.Rect.Bottom;
          // The key only matters where a keyed copy meets a cyan pixel.
          const bool keyed = inside && key == TBltKey::SourceKey && f.Source.At(sx, sy) == Cyan565;
          // A case that does not fit expects every pixel untouched, because BltFast refuses the
          // copy rather than clipping it.
          const uint16_t expected = inside && !keyed ? f.Source.At(sx, sy) : 0x1111;
          ASSERT_EQ(f.Dest.At(x, y), expected) << "at (" << x << ", " << y << ")";
        }
    }
  }
}

TEST(BltFast, KeyedCopyLeavesOutExactlyTheKeyValue) {
  TSurface source(4, 1), dest(4, 1);
  // Only the first pixel equals the key's value; the others are close to it, so the key test must
  // be an exact match.
  source.FPixels = {0x07FF, 0x07FE, 0x0FFF, 0x0000};
  ASSERT_EQ(SetSurfaceColorKey(&source, KeyColor), TDDResult::Ok);
  EXPECT_EQ(source.At(0, 0), 0x07FF);  // pixel (0, 0) keeps its value
  FillSurface(&dest, 0x2222);
  EXPECT_EQ(BltFast(&dest, 0, 0, &source, {0, 0, 4, 1}, TBltKey::SourceKey), TDDResult::Ok);
  EXPECT_EQ(dest.FPixels, (std::vector<uint16_t>{0x2222, 0x07FE, 0x0FFF, 0x0000}));
  // An Opaque copy ignores the key and writes every pixel, the keyed one included.
  EXPECT_EQ(BltFast(&dest, 0, 0, &source, {0, 0, 4, 1}, TBltKey::Opaque), TDDResult::Ok);
  EXPECT_EQ(dest.FPixels, source.FPixels);
}

TEST(BltFast, LostSurfacesReportLossAndAbsentOnesFailBothDrawingNothing) {
  TCopyFixture f;
  f.Source.FLost = true;
  EXPECT_EQ(BltFast(&f.Dest, 0, 0, &f.Source, {0, 0, 2, 2}, TBltKey::Opaque), TDDResult::SurfaceLost);
  f.Source.FLost = false;
  f.Dest.FLost = true;
  EXPECT_EQ(BltFast(&f.Dest, 0, 0, &f.Source, {0, 0, 2, 2}, TBltKey::SourceKey), TDDResult::SurfaceLost);
  EXPECT_EQ(FillSurface(&f.Dest, 0), TDDResult::SurfaceLost);
  EXPECT_EQ(f.Dest.At(0, 0), 0x1111);

  // With the loss cleared, a null surface gives Failed rather than SurfaceLost.
  EXPECT_EQ(RestoreSurface(f.Dest), TDDResult::Ok);
  EXPECT_EQ(BltFast(&f.Dest, 0, 0, nullptr, {0, 0, 2, 2}, TBltKey::Opaque), TDDResult::Failed);
  EXPECT_EQ(BltFast(nullptr, 0, 0, &f.Source, {0, 0, 2, 2}, TBltKey::Opaque), TDDResult::Failed);
  EXPECT_EQ(FillSurface(nullptr, 0), TDDResult::Failed);
  // None of the refused calls drew, so the fill from the fixture remains.
  EXPECT_EQ(f.Dest.At(0, 0), 0x1111);
}

// Pixel (0, 0) goes out as a window colour and comes back: it must come back
// unchanged for every 16-bit value it can hold.
TEST(MatchSurfaceColor, FindsTheKeysValueAndPutsEveryPixelZeroBack) {
  TSurface surface(2, 1);
  // The counter is 32-bit so the loop can pass 0xFFFF and stop; a 16-bit counter would wrap to 0
  // and never end.
  for (uint32_t value = 0; value <= 0xFFFF; ++value) {
    surface.At(0, 0) = static_cast<uint16_t>(value);
    ASSERT_EQ(MatchSurfaceColor(&surface, KeyColor), 0x07FFu);
    ASSERT_EQ(surface.At(0, 0), value);
  }
  EXPECT_EQ(MatchSurfaceColor(&surface, Rgb(255, 255, 255)), 0xFFFFu);
  EXPECT_EQ(MatchSurfaceColor(&surface, ClrInvalid), ClrInvalid);
  EXPECT_EQ(MatchSurfaceColor(nullptr, KeyColor), ClrInvalid);
  // On a lost surface, matching a colour and setting a key both fail, and no key is recorded.
  surface.FLost = true;
  EXPECT_EQ(MatchSurfaceColor(&surface, KeyColor), ClrInvalid);
  EXPECT_EQ(SetSurfaceColorKey(&surface, KeyColor), TDDResult::Failed);
  EXPECT_FALSE(surface.FHasKey);
}

}  // namespace
