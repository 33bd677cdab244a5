/*
 * Serialises a QImage as an uncompressed 24-bit BMP: a 54-byte header (a 14-byte file header plus
 * a 40-byte info header), then the rows from bottom to top as blue, green, red bytes, each row
 * padded to a multiple of 4. The whole file is built in memory and written in one call.
 */
#include "artgen/Bmp.h"

#include <QFile>
#include <QByteArray>

namespace {

// Low byte first, as BMP fields are stored.
void Put16(QByteArray& b, int v) {
  b.append(static_cast<char>(v & 0xff));
  b.append(static_cast<char>((v >> 8) & 0xff));
}
void Put32(QByteArray& b, int v) {
  Put16(b, v & 0xffff);
  Put16(b, (v >> 16) & 0xffff);
}

constexpr int HeaderBytes = 54;
constexpr int PixelsPerMetre = 2835;  // 72 dpi

}  // namespace

bool WriteBmp24(const QImage& image, const QString& path) {
  const int w = image.width(), h = image.height();
  // Row length is rounded up to 4 bytes: a 5-pixel row is 15 bytes, stored as 16 with one zero
  // byte.
  const int stride = (w * 3 + 3) & ~3;
  QByteArray b;
  b.reserve(HeaderBytes + stride * h);
  b.append("BM");
  Put32(b, HeaderBytes + stride * h);
  Put32(b, 0);
  Put32(b, HeaderBytes);
  Put32(b, 40);
  Put32(b, w);
  Put32(b, h);  // positive: rows stored bottom-up
  Put16(b, 1);
  Put16(b, 24);
  Put32(b, 0);  // no compression
  Put32(b, stride * h);
  Put32(b, PixelsPerMetre);
  Put32(b, PixelsPerMetre);
  Put32(b, 0);
  Put32(b, 0);
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      const QRgb c = image.pixel(x, y);
      b.append(static_cast<char>(qBlue(c)));
      b.append(static_cast<char>(qGreen(c)));
      b.append(static_cast<char>(qRed(c)));
    }
    for (int p = w * 3; p < stride; ++p) b.append('\0');
  }
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  return f.write(b) == b.size();
}
