/*
 * Every primitive paints through Px, which drops pixels off the image, so shapes may cross the
 * edges freely; At reports off-image pixels as the key colour.
 */
#include "artgen/Canvas.h"

#include <cstdlib>
#include <vector>

void TCanvas::Px(int x, int y, QRgb c) {
  if (x < 0 || y < 0 || x >= FImage.width() || y >= FImage.height()) return;
  FImage.setPixel(x, y, c);
}

QRgb TCanvas::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= FImage.width() || y >= FImage.height()) return Pal::Key;
  // Alpha is forced to opaque so that comparisons with the opaque palette constants such as
  // Pal::Key hold whatever the image format is.
  return FImage.pixel(x, y) | 0xff000000u;
}

void TCanvas::Rect(int x, int y, int w, int h, QRgb c) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) Px(i, j, c);
}

// Later bands overwrite earlier ones, and the light top row and left column stop one short, so the
// top-right and bottom-left corners stay dark.
void TCanvas::Box(int x, int y, int w, int h, const TShade& s) {
  Rect(x, y, w, h, s.Mid);
  Rect(x, y + h - 1, w, 1, s.Dark);
  Rect(x + w - 1, y, 1, h, s.Dark);
  Rect(x, y, w - 1, 1, s.Light);
  Rect(x, y, 1, h - 1, s.Light);
}

// Bresenham's line; each visited point stamps a thickness-square that extends right and down from
// it.
void TCanvas::Line(int x0, int y0, int x1, int y1, QRgb c, int thickness) {
  const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    Rect(x0, y0, thickness, thickness, c);
    if (x0 == x1 && y0 == y1) break;
    const int e2 = 2 * err;
    if (e2 >= dy) { err += dy; x0 += sx; }
    if (e2 <= dx) { err += dx; y0 += sy; }
  }
}

void TCanvas::Disc(int cx, int cy, int r, QRgb c) {
  for (int j = -r; j <= r; ++j)
    for (int i = -r; i <= r; ++i)
      if (i * i + j * j <= r * r + r / 2) Px(cx + i, cy + j, c);
}

void TCanvas::Limb(int x0, int x1, int y0, int y1, int width, const TShade& s) {
  for (int y = y0; y <= y1; ++y) {
    // The left edge moves by (x1-x0)*(y-y0)/(y1-y0), rounded half up: with x0 0, x1 3, y0 0, y1 2,
    // row 1 gets x 2 (1.5 rounded); equal rows skip the division.
    const int x = y1 == y0 ? x0 : x0 + ((x1 - x0) * (y - y0) * 2 + (y1 - y0)) / (2 * (y1 - y0));
    Rect(x, y, width, 1, s.Mid);
    Px(x, y, s.Light);
    Px(x + width - 1, y, s.Dark);
  }
}

void TCanvas::Outline(int x, int y, int w, int h, QRgb outline) {
  // The mask is taken before any painting, so new outline pixels never count as drawn and never
  // grow a second ring.
  std::vector<char> drawn(static_cast<size_t>(w * h));
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) drawn[j * w + i] = At(x + i, y + j) != Pal::Key;
  auto isDrawn = [&](int i, int j) {
    return i >= 0 && j >= 0 && i < w && j < h && drawn[j * w + i];
  };
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      if (!drawn[j * w + i] &&
          (isDrawn(i - 1, j) || isDrawn(i + 1, j) || isDrawn(i, j - 1) || isDrawn(i, j + 1)))
        Px(x + i, y + j, outline);
}

void TCanvas::MirrorX(int x, int y, int w, int h) {
  for (int j = y; j < y + h; ++j)
    for (int i = 0; i < w / 2; ++i) {
      const QRgb a = At(x + i, j), b = At(x + w - 1 - i, j);
      Px(x + i, j, b);
      Px(x + w - 1 - i, j, a);
    }
}

void TCanvas::Blit(const QImage& src, int x, int y) {
  for (int j = 0; j < src.height(); ++j)
    for (int i = 0; i < src.width(); ++i) {
      const QRgb c = src.pixel(i, j) | 0xff000000u;
      if (c != Pal::Key) Px(x + i, y + j, c);
    }
}
