#pragma once
// Colours as the windows name them and as the 16-bit display stores them.
#include <cstdint>

// A window-system colour: red in the low byte, then green, then blue.
using TColorRef = uint32_t;

// "No colour" / "no pixel value": what a failed colour match returns.
constexpr uint32_t ClrInvalid = 0xFFFFFFFFu;

constexpr TColorRef Rgb(uint8_t red, uint8_t green, uint8_t blue) {
  return static_cast<TColorRef>(red) | (static_cast<TColorRef>(green) << 8) |
         (static_cast<TColorRef>(blue) << 16);
}

// Every sheet and the map picture leave out this colour.
constexpr TColorRef KeyColor = Rgb(0, 255, 255);

// 8-bit channels to the display's RGB565: the low bits are dropped, so
// neighbouring colours share one 16-bit value.
constexpr uint16_t Rgb888To565(uint8_t red, uint8_t green, uint8_t blue) {
  return static_cast<uint16_t>(((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
}

constexpr uint16_t ColorRefTo565(TColorRef color) {
  return Rgb888To565(static_cast<uint8_t>(color), static_cast<uint8_t>(color >> 8),
                     static_cast<uint8_t>(color >> 16));
}

// RGB565 back to 8-bit channels; the top bits are repeated into the low ones
// so that white stays white and 565 -> colour -> 565 gives the same value.
constexpr TColorRef Rgb565ToColorRef(uint16_t pixel) {
  const uint32_t r5 = (pixel >> 11) & 0x1F, g6 = (pixel >> 5) & 0x3F, b5 = pixel & 0x1F;
  return Rgb(static_cast<uint8_t>((r5 << 3) | (r5 >> 2)), static_cast<uint8_t>((g6 << 2) | (g6 >> 4)),
             static_cast<uint8_t>((b5 << 3) | (b5 >> 2)));
}
