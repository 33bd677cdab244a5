/*
 * Keeps a copy of the last frame and reports, row by row, the columns that differ from it, joining
 * changed rows that lie close together into bands.
 */
#include "client/display/PresentDamage.h"

#include <algorithm>
#include <cstring>

std::vector<TDamageBand> TPresentDamage::Update(const uint16_t* pixels, int width, int height) {
  std::vector<TDamageBand> bands;
  // Bad input reports nothing and leaves the stored frame as it was.
  if (!pixels || width <= 0 || height <= 0) return bands;
  const std::size_t size = static_cast<std::size_t>(width) * height;
  if (FLast.size() != size || FWidth != width || FHeight != height) {
    FWidth = width;
    FHeight = height;
    FLast.assign(pixels, pixels + size);
    bands.push_back({0, height, 0, width});
    return bands;
  }
  const std::size_t rowBytes = static_cast<std::size_t>(width) * sizeof(uint16_t);
  for (int y = 0; y < height; ++y) {
    const uint16_t* now = pixels + static_cast<std::size_t>(y) * width;
    uint16_t* last = FLast.data() + static_cast<std::size_t>(y) * width;
    if (std::memcmp(now, last, rowBytes) == 0) continue;
    int left = 0, right = width;
    // Four pixels a step while they match, then one at a time.
    while (left + 4 <= width && std::memcmp(now + left, last + left, 8) == 0) left += 4;
    while (now[left] == last[left]) ++left;
    while (right - 4 >= left && std::memcmp(now + right - 4, last + right - 4, 8) == 0) right -= 4;
    while (now[right - 1] == last[right - 1]) --right;
    // Only the changed run is copied, because the columns outside it already match, so FLast ends
    // up equal to this frame.
    std::memcpy(last + left, now + left, static_cast<std::size_t>(right - left) * sizeof(uint16_t));
    // With a band ending at 10, a change on row 25 (gap 15) extends it to end at 26; a change on
    // row 26 would start a new band.
    if (!bands.empty() && y - bands.back().End < JoinGap) {
      TDamageBand& band = bands.back();
      band.End = y + 1;
      band.Left = std::min(band.Left, left);
      band.Right = std::max(band.Right, right);
    } else {
      bands.push_back({y, y + 1, left, right});
    }
  }
  return bands;
}
