#include "client/display/Surface.h"

#include <cstring>

namespace {

bool RectInside(const TRect& r, int width, int height) {
  return r.Left >= 0 && r.Top >= 0 && r.Left < r.Right && r.Top < r.Bottom && r.Right <= width &&
         r.Bottom <= height;
}

// Kept apart from the caller so the compiler sees two unaliased rows. The
// select is spelt as a mask, not a branch: sprite pixels flip between kept
// and keyed too often for a branch to be predicted.
inline void KeyedRow(uint16_t* __restrict dest, const uint16_t* __restrict source, int count, uint16_t key) {
  for (int i = 0; i < count; ++i) {
    const uint16_t pixel = source[i];
    const auto keep = static_cast<uint16_t>(-static_cast<int>(pixel == key));  // 0xFFFF where keyed
    dest[i] = static_cast<uint16_t>((dest[i] & keep) | (pixel & ~keep));
  }
}

// The sheets' cell widths get loops of a fixed length: with no run-time
// count the compiler drops the loop tests and the scalar tail, and a bullet's
// 10-pixel rows cost a few instructions each.
template <int Width>
void KeyedRows(uint16_t* dest, int destPitch, const uint16_t* source, int sourcePitch, int height, uint16_t key) {
  for (int row = 0; row < height; ++row, dest += destPitch, source += sourcePitch)
    KeyedRow(dest, source, Width, key);
}

void KeyedRows(uint16_t* dest, int destPitch, const uint16_t* source, int sourcePitch, int width, int height,
               uint16_t key) {
  switch (width) {
    case 10: return KeyedRows<10>(dest, destPitch, source, sourcePitch, height, key);
    case 40: return KeyedRows<40>(dest, destPitch, source, sourcePitch, height, key);
    case 60: return KeyedRows<60>(dest, destPitch, source, sourcePitch, height, key);
  }
  for (int row = 0; row < height; ++row, dest += destPitch, source += sourcePitch)
    KeyedRow(dest, source, width, key);
}

}  // namespace

TDDResult FillSurface(TSurface* dest, uint16_t value) {
  if (!dest) return TDDResult::Failed;
  if (dest->FLost) return TDDResult::SurfaceLost;
  if (value == 0)
    std::memset(dest->FPixels.data(), 0, dest->FPixels.size() * sizeof(uint16_t));
  else
    for (uint16_t& pixel : dest->FPixels) pixel = value;
  return TDDResult::Ok;
}

TDDResult BltFast(TSurface* dest, int32_t x, int32_t y, const TSurface* source, const TRect& rect,
                  TBltKey key) {
  if (!dest || !source) return TDDResult::Failed;
  if (dest->FLost || source->FLost) return TDDResult::SurfaceLost;
  if (!RectInside(rect, source->FWidth, source->FHeight)) return TDDResult::Failed;
  const int width = rect.Right - rect.Left;
  const int height = rect.Bottom - rect.Top;
  // 64-bit sums: positions come from the world unchecked.
  if (x < 0 || y < 0 || int64_t{x} + width > dest->FWidth || int64_t{y} + height > dest->FHeight)
    return TDDResult::Failed;

  if (key == TBltKey::SourceKey && source->FHasKey) {
    KeyedRows(dest->Row(y) + x, dest->FWidth, source->Row(rect.Top) + rect.Left, source->FWidth, width, height,
              source->FKey);
  } else {
    for (int row = 0; row < height; ++row)
      std::memcpy(dest->Row(y + row) + x, source->Row(rect.Top + row) + rect.Left,
                  static_cast<size_t>(width) * sizeof(uint16_t));
  }
  return TDDResult::Ok;
}

TDDResult RestoreSurface(TSurface& surface) {
  ++surface.FRestoreCount;
  if (surface.FRestoreFails) return TDDResult::Failed;
  surface.FLost = false;
  return TDDResult::Ok;
}

uint32_t MatchSurfaceColor(TSurface* surface, TColorRef color) {
  if (!surface || surface->FLost || color == ClrInvalid) return ClrInvalid;
  // Pixel (0, 0) goes out and comes back as a window colour, through the
  // same conversions the pictures were loaded with.
  uint16_t& first = surface->At(0, 0);
  const TColorRef saved = Rgb565ToColorRef(first);
  first = ColorRefTo565(color);
  const uint32_t value = first;
  first = ColorRefTo565(saved);
  return value;
}

TDDResult SetSurfaceColorKey(TSurface* surface, TColorRef color) {
  const uint32_t value = MatchSurfaceColor(surface, color);
  if (value == ClrInvalid) return TDDResult::Failed;
  surface->FHasKey = true;
  surface->FKey = static_cast<uint16_t>(value);
  return TDDResult::Ok;
}
