#include "client/display/PresentScaler.h"

#include <algorithm>
#include <cstring>

namespace {

// RGB565 to 0xFFRRGGBB over a row, with Rgb565ToColorRef's bit repetition
// (white stays white), for the compiler's vector code: eight pixels an
// instruction in 16-bit lanes, and each field's bit repetition done as one
// high-half multiply (x * 33 >> 2 for five bits, x * 65 >> 4 for six, with
// the field at the lane's top). About twice as fast as the shifts and ors.
void ConvertRow(const uint16_t* from, uint32_t* to, int count) {
  for (int i = 0; i < count; ++i) {
    const uint16_t p = from[i];
    const auto red = static_cast<uint16_t>((uint32_t(p & 0xF800) * 264) >> 16);
    const auto green = static_cast<uint16_t>((uint32_t(p & 0x07E0) * 8320) >> 16);
    const auto blue = static_cast<uint16_t>((uint32_t(static_cast<uint16_t>(p << 11)) * 264) >> 16);
    const auto alphaRed = static_cast<uint16_t>(0xFF00 | red);
    const auto greenBlue = static_cast<uint16_t>(green << 8 | blue);
    to[i] = uint32_t(alphaRed) << 16 | greenBlue;
  }
}

std::vector<int32_t> SamplingMap(int targetSize, int sourceSize) {
  std::vector<int32_t> map(static_cast<std::size_t>(std::max(0, targetSize)));
  for (int i = 0; i < targetSize; ++i)
    map[static_cast<std::size_t>(i)] = NearestSource(i, targetSize, sourceSize);
  return map;
}

}  // namespace

void TPresentScaler::SetSizes(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight) {
  if (sourceWidth <= 0 || sourceHeight <= 0 || targetWidth <= 0 || targetHeight <= 0)
    sourceWidth = sourceHeight = targetWidth = targetHeight = 0;
  FSourceWidth = sourceWidth;
  FSourceHeight = sourceHeight;
  FColumns = SamplingMap(targetWidth, sourceWidth);
  FRows = SamplingMap(targetHeight, sourceHeight);
  // The line holds the converted row, then every pixel of it twice.
  // Enlarged, each pair of target pixels is two neighbours of the row or
  // one pixel twice: one 8-byte copy from one of the two parts.
  FLine.assign(static_cast<std::size_t>(3 * sourceWidth), 0);
  FPairs.clear();
  const int pairs = targetWidth / 2;
  for (int k = 0; k < pairs; ++k) {
    const int32_t left = FColumns[static_cast<std::size_t>(2 * k)];
    const int32_t right = FColumns[static_cast<std::size_t>(2 * k + 1)];
    if (right == left + 1) {
      FPairs.push_back(left);
    } else if (right == left) {
      FPairs.push_back(sourceWidth + 2 * left);
    } else {
      FPairs.clear();  // shrunk: pixels are skipped, one at a time it is
      break;
    }
  }
}

TSpan TPresentScaler::TargetSpan(const std::vector<int32_t>& map, int first, int end) {
  // The map rises, so the target pixels showing a source range are one run.
  const auto from = std::lower_bound(map.begin(), map.end(), first);
  const auto to = std::lower_bound(from, map.end(), end);
  return {static_cast<int>(from - map.begin()), static_cast<int>(to - map.begin())};
}

void TPresentScaler::Scale(const uint16_t* source, std::ptrdiff_t sourceStride, uint32_t* target,
                           std::ptrdiff_t targetStride, int firstRow, int endRow) {
  const int width = TargetWidth(), sourceWidth = FSourceWidth;
  const bool sameWidth = width == sourceWidth;
  const bool byPairs = !FPairs.empty();
  const std::size_t rowBytes = static_cast<std::size_t>(width) * sizeof(uint32_t);
  uint32_t* line = FLine.data();
  uint32_t* twice = line + sourceWidth;
  const int32_t* columns = FColumns.data();
  firstRow = std::max(firstRow, 0);
  endRow = std::min(endRow, TargetHeight());
  for (int y = firstRow; y < endRow; ++y) {
    uint32_t* to = target + y * targetStride;
    // A source row shown on several target rows is converted only once.
    if (y > firstRow && FRows[y] == FRows[y - 1]) {
      std::memcpy(to, to - targetStride, rowBytes);
      continue;
    }
    const uint16_t* from = source + FRows[y] * sourceStride;
    if (sameWidth) {
      ConvertRow(from, to, width);
      continue;
    }
    ConvertRow(from, line, sourceWidth);
    if (!byPairs) {
      for (int x = 0; x < width; ++x) to[x] = line[columns[x]];
      continue;
    }
    for (int x = 0; x < sourceWidth; ++x) twice[2 * x] = twice[2 * x + 1] = line[x];
    const int pairs = static_cast<int>(FPairs.size());
    for (int k = 0; k < pairs; ++k) std::memcpy(to + 2 * k, line + FPairs[static_cast<std::size_t>(k)], 8);
    if (width % 2) to[width - 1] = line[columns[width - 1]];
  }
}
