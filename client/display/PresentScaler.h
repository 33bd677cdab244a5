#pragma once
// The screen's RGB565 pixels as the window shows them: 32-bit pixels
// (0xFFRRGGBB, as Qt's RGB32 and premultiplied ARGB32 store them) at any
// size, sampled nearest-neighbour so every pixel stays one solid colour.
#include <cstddef>
#include <cstdint>
#include <climits>  // INT_MAX
#include <vector>

// [First, End) along one direction.
struct TSpan {
  int First = 0;
  int End = 0;
  bool operator==(const TSpan&) const = default;
};

class TPresentScaler {
public:
  // Sizes in pixels; any of them 0 makes Scale draw nothing. The sampling
  // maps are worked out here, once per size.
  void SetSizes(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight);

  // source: SourceHeight rows of SourceWidth pixels, sourceStride pixels
  // apart; target: TargetHeight rows of TargetWidth pixels, targetStride
  // pixels apart. Every pixel of target rows firstRow..endRow-1 (clamped to
  // the target) is written, and nothing else.
  void Scale(const uint16_t* source, std::ptrdiff_t sourceStride, uint32_t* target,
             std::ptrdiff_t targetStride, int firstRow = 0, int endRow = INT_MAX);

  // The target columns (rows) that show source columns (rows) first..end-1,
  // as [first, end) in target pixels; empty when none does.
  TSpan TargetColumns(int first, int end) const { return TargetSpan(FColumns, first, end); }
  TSpan TargetRows(int first, int end) const { return TargetSpan(FRows, first, end); }

  int SourceWidth() const { return FSourceWidth; }
  int SourceHeight() const { return FSourceHeight; }
  int TargetWidth() const { return static_cast<int>(FColumns.size()); }
  int TargetHeight() const { return static_cast<int>(FRows.size()); }

private:
  static TSpan TargetSpan(const std::vector<int32_t>& map, int first, int end);

  int FSourceWidth = 0;
  int FSourceHeight = 0;
  std::vector<int32_t> FColumns;  // the source column of each target column
  std::vector<int32_t> FRows;     // the source row of each target row
  std::vector<uint32_t> FLine;    // one source row converted, then each of its pixels twice
  std::vector<int32_t> FPairs;    // enlarged: where in FLine each target pixel pair starts
};

// The source pixel a target pixel samples: the one under the target pixel's
// centre. Target and source sizes > 0, target < targetSize.
constexpr int32_t NearestSource(int64_t target, int64_t targetSize, int64_t sourceSize) {
  return static_cast<int32_t>((2 * target + 1) * sourceSize / (2 * targetSize));
}
