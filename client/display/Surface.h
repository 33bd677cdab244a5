#pragma once
// Off-screen pictures of 16-bit RGB565 pixels and the few things the game
// does with them: fill, rectangle copies with and without a colour key,
// restoring lost memory, and finding a colour's 16-bit value.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "client/display/Color.h"

// What a display call reports.
enum class TDDResult {
  Ok,
  SurfaceLost,  // the surface's memory went away; restore it and call again
  Failed,       // nothing was drawn (bad rectangle, absent surface, ...)
};

// (Left, Top)-(Right, Bottom) in pixels, right and bottom exclusive.
struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
};

enum class TBltKey {
  Opaque,     // every source pixel is copied
  SourceKey,  // source pixels equal to the source's key are left out
};

struct TSurface {
  TSurface(int width, int height)
      : FWidth(width), FHeight(height), FPixels(static_cast<std::size_t>(width) * height, 0) {}

  int FWidth;                     // pixels, > 0
  int FHeight;                    // pixels, > 0
  std::vector<uint16_t> FPixels;  // RGB565, row by row, FWidth per row; starts black
  bool FHasKey = false;           // a source colour key is set
  uint16_t FKey = 0;              // the key's 16-bit value, while FHasKey
  bool FLost = false;             // memory gone: every call on it reports SurfaceLost
  bool FRestoreFails = false;     // test hook: Restore leaves the surface lost
  int FRestoreCount = 0;          // Restore calls so far, for tests

  uint16_t* Row(int y) { return FPixels.data() + static_cast<std::size_t>(y) * FWidth; }
  const uint16_t* Row(int y) const { return FPixels.data() + static_cast<std::size_t>(y) * FWidth; }
  uint16_t& At(int x, int y) { return Row(y)[x]; }
  uint16_t At(int x, int y) const { return Row(y)[x]; }
};

// Fills the whole surface with one 16-bit value.
TDDResult FillSurface(TSurface* dest, uint16_t value);

// Copies `source` rectangle 1:1 to (x, y) of `dest`. No clipping: a rectangle
// not wholly inside the source, or a copy that would start left of / above
// `dest` or reach past its right or bottom edge, draws nothing and fails.
// An absent surface fails too.
TDDResult BltFast(TSurface* dest, int32_t x, int32_t y, const TSurface* source, const TRect& rect,
                  TBltKey key);

// Brings a lost surface's memory back; its picture is not redrawn.
TDDResult RestoreSurface(TSurface& surface);

// The surface's own 16-bit value of `color`, found by writing it to pixel
// (0, 0) and reading it back; pixel (0, 0) then gets its old colour again.
// ClrInvalid when the surface is absent or lost, or `color` is ClrInvalid.
uint32_t MatchSurfaceColor(TSurface* surface, TColorRef color);

// Makes `color`, as this surface stores it, the source key of keyed copies.
TDDResult SetSurfaceColorKey(TSurface* surface, TColorRef color);
