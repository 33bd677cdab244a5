#include "client/display/PresentScaler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "client/display/Color.h"

namespace {

// The reference: each target pixel worked out on its own in floating point,
// the colour through the display's own 565 -> colour conversion.
uint32_t ReferencePixel(const std::vector<uint16_t>& source, int sw, int sh, int tw, int th, int x, int y) {
  const int sx = static_cast<int>(std::floor((x + 0.5) * sw / tw));
  const int sy = static_cast<int>(std::floor((y + 0.5) * sh / th));
  const TColorRef c = Rgb565ToColorRef(source[static_cast<std::size_t>(sy * sw + sx)]);
  return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

std::vector<uint16_t> Pattern(int w, int h) {
  std::vector<uint16_t> pixels(static_cast<std::size_t>(w) * h);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint16_t>(i * 0x9E37 + 0x1234);
  return pixels;
}

TEST(PresentScaler, MatchesThePlainReferenceAtOddSizesAndScales) {
  struct TCase {
    int Sw, Sh, Tw, Th;
  } cases[] = {
      {800, 600, 800, 600},   // the window at 1:1
      {800, 600, 1440, 1080}, // 1.8, full HD
      {800, 600, 1600, 1200}, // 2
      {800, 600, 640, 480},   // shrunk by 0.8
      {7, 5, 13, 11},         // odd, different in each direction
      {13, 11, 7, 5},         // odd, shrunk
      {3, 7, 3, 9},           // same width, taller
      {1, 1, 3, 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Sw << "x" << c.Sh << " -> " << c.Tw << "x" << c.Th);
    // Rows with slack on both sides, so a wrong stride or a write past a row shows.
    const int sourceStride = c.Sw + 3, targetStride = c.Tw + 5;
    const std::vector<uint16_t> source = Pattern(c.Sw, c.Sh);
    std::vector<uint16_t> padded(static_cast<std::size_t>(sourceStride) * c.Sh, 0xFFFF);
    for (int y = 0; y < c.Sh; ++y)
      for (int x = 0; x < c.Sw; ++x)
        padded[static_cast<std::size_t>(y * sourceStride + x)] = source[std::size_t(y * c.Sw + x)];
    constexpr uint32_t Slack = 0x12345678;
    std::vector<uint32_t> target(static_cast<std::size_t>(targetStride) * c.Th, Slack);

    TPresentScaler scaler;
    scaler.SetSizes(c.Sw, c.Sh, c.Tw, c.Th);
    scaler.Scale(padded.data(), sourceStride, target.data(), targetStride);

    int wrong = 0;
    for (int y = 0; y < c.Th; ++y) {
      for (int x = 0; x < targetStride; ++x) {
        const uint32_t want = x < c.Tw ? ReferencePixel(source, c.Sw, c.Sh, c.Tw, c.Th, x, y) : Slack;
        if (target[static_cast<std::size_t>(y * targetStride + x)] != want && ++wrong <= 3)
          ADD_FAILURE() << "pixel " << x << "," << y;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(PresentScaler, EveryColourConvertsAsTheDisplayReadsIt) {
  std::vector<uint16_t> all(65536);
  for (int i = 0; i < 65536; ++i) all[static_cast<std::size_t>(i)] = static_cast<uint16_t>(i);
  std::vector<uint32_t> shown(65536);
  TPresentScaler scaler;
  scaler.SetSizes(256, 256, 256, 256);
  scaler.Scale(all.data(), 256, shown.data(), 256);
  for (int i = 0; i < 65536; ++i) {
    const uint32_t want = ReferencePixel(all, 256, 256, 256, 256, i % 256, i / 256);
    ASSERT_EQ(shown[static_cast<std::size_t>(i)], want) << "565 value " << i;
  }
  EXPECT_EQ(shown[0xFFFF], 0xFFFFFFFFu);  // white stays white
  EXPECT_EQ(shown[0], 0xFF000000u);       // black is opaque
}

// At 1.8 every source column shows, as one or two target columns; at a
// whole scale every source pixel becomes an equal block.
TEST(PresentScaler, UpscalingDropsNoColumnAndWholeScalesAreEven) {
  for (const int target : {1440, 1600, 2400}) {
    std::vector<int> widths(800, 0);
    for (int x = 0; x < target; ++x) ++widths[static_cast<std::size_t>(NearestSource(x, target, 800))];
    for (int sx = 0; sx < 800; ++sx) {
      ASSERT_GE(widths[static_cast<std::size_t>(sx)], target / 800) << target << " column " << sx;
      ASSERT_LE(widths[static_cast<std::size_t>(sx)], (target + 799) / 800) << target << " column " << sx;
    }
  }
}

// A repaint converts only some rows; one that repeats the row above it
// must still be converted, since the row above was not.
TEST(PresentScaler, ARowRangeWritesThoseRowsOnly) {
  const int sw = 7, sh = 5, tw = 13, th = 11;
  const std::vector<uint16_t> source = Pattern(sw, sh);
  TPresentScaler scaler;
  scaler.SetSizes(sw, sh, tw, th);
  ASSERT_EQ(NearestSource(3, th, sh), NearestSource(2, th, sh));
  for (const auto& [first, end] : {std::pair{3, 7}, std::pair{0, 1}, std::pair{-4, 2}, std::pair{9, 99}}) {
    constexpr uint32_t Slack = 0x12345678;
    std::vector<uint32_t> target(static_cast<std::size_t>(tw) * th, Slack);
    scaler.Scale(source.data(), sw, target.data(), tw, first, end);
    for (int y = 0; y < th; ++y) {
      const bool written = y >= first && y < end;
      for (int x = 0; x < tw; ++x)
        ASSERT_EQ(target[static_cast<std::size_t>(y * tw + x)],
                  written ? ReferencePixel(source, sw, sh, tw, th, x, y) : Slack)
            << "rows " << first << ".." << end << ", pixel " << x << "," << y;
    }
  }
}

// The target pixels a source range shows are exactly those sampling it.
TEST(PresentScaler, TargetSpansAreThePixelsThatShowASourceRange) {
  const std::pair<int, int> sizes[] = {{800, 1440}, {800, 640}, {7, 13}, {5, 5}};  // source, target
  for (const auto& [sw, tw] : sizes) {
    TPresentScaler scaler;
    scaler.SetSizes(sw, 3, tw, 3);
    for (int first = 0; first <= sw; ++first) {
      for (int end = first; end <= sw; end += 1 + sw / 9) {
        const TSpan span = scaler.TargetColumns(first, end);
        for (int x = 0; x < tw; ++x) {
          const int shown = NearestSource(x, tw, sw);
          ASSERT_EQ(x >= span.First && x < span.End, shown >= first && shown < end)
              << sw << " -> " << tw << ", source " << first << ".." << end << ", target " << x;
        }
      }
    }
  }
}

TEST(PresentScaler, AnEmptySizeDrawsNothing) {
  const std::vector<uint16_t> source(4, 0xFFFF);
  std::vector<uint32_t> target(4, 7);
  TPresentScaler scaler;
  scaler.SetSizes(2, 2, 0, 2);
  scaler.Scale(source.data(), 2, target.data(), 2);
  EXPECT_EQ(target, std::vector<uint32_t>(4, 7));
  EXPECT_EQ(scaler.TargetWidth(), 0);
}

}  // namespace
