#pragma once
// Integer pixel drawing on a QImage: no anti-aliasing anywhere, so every edge
// pixel is either the key colour or a palette colour.
#include <QImage>
#include <QRgb>

#include "artgen/Palette.h"

class TCanvas {
public:
  explicit TCanvas(QImage& image) : FImage(image) {}

  int Width() const { return FImage.width(); }
  int Height() const { return FImage.height(); }
  QImage& Image() { return FImage; }

  void Px(int x, int y, QRgb c);
  QRgb At(int x, int y) const;
  void Rect(int x, int y, int w, int h, QRgb c);
  // A box lit from the top left: light top row and left column, dark bottom
  // row and right column.
  void Box(int x, int y, int w, int h, const TShade& s);
  void Line(int x0, int y0, int x1, int y1, QRgb c, int thickness = 1);
  void Disc(int cx, int cy, int r, QRgb c);
  // A limb whose left edge slides from x0 (row y0) to x1 (row y1); shaded
  // light on its left column, dark on its right one.
  void Limb(int x0, int x1, int y0, int y1, int width, const TShade& s);
  void Fill(QRgb c) { FImage.fill(c); }
  // Every key-coloured pixel next to a drawn one (4-neighbours) inside the
  // rectangle becomes the outline colour.
  void Outline(int x, int y, int w, int h, QRgb outline = Pal::Outline);
  void MirrorX(int x, int y, int w, int h);
  void Blit(const QImage& src, int x, int y);  // key pixels of src are skipped

private:
  QImage& FImage;
};
