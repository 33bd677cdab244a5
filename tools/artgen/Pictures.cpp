/*
 * Generates the game's title screen, controls board, logo and icons in code. The name is drawn in
 * a hand-made 7x9 pixel font as scaled squares; other text goes through QPainter with
 * anti-aliasing off, in the family LoadTextFont returns, which needs a live QGuiApplication.
 * Soldier figures are cut from the sheet MakeWarior draws, one Cell-square at a time, and enlarged
 * by whole pixels. The night sky and skyline come from TFixedRandom seeded with fixed numbers, and
 * each picture is built by later drawing steps painting over earlier ones.
 */
#include "artgen/Pictures.h"

#include <algorithm>

#include <QFont>
#include <QFontDatabase>
#include <QPainter>

#include "artgen/Canvas.h"
#include "artgen/Sheets.h"
#include "client/display/SheetGeometry.h"

using namespace Shape;

namespace {

// A bold 7x9 pixel font for the game's name, one string per row.
constexpr int GlyphW = 7, GlyphH = 9;
// Each glyph is 63 characters, row by row, '#' marking a set pixel; only the letters of DORVEX
// have shapes, and any other character gets nullptr.
const char* GlyphOf(char ch) {
  switch (ch) {
    case 'D':
      return
             "######."
             "##..###"
             "##...##"
             "##...##"
             "##...##"
             "##...##"
             "##...##"
             "##..###"
             "######.";
    case 'O':
      return
             ".#####."
             "###.###"
             "##...##"
             "##...##"
             "##...##"
             "##...##"
             "##...##"
             "###.###"
             ".#####.";
    case 'R':
      return
             "######."
             "##...##"
             "##...##"
             "##..###"
             "######."
             "##.##.."
             "##..##."
             "##...##"
             "##...##";
    case 'V':
      return
             "##...##"
             "##...##"
             "##...##"
             "##...##"
             "###.###"
             ".##.##."
             ".#####."
             "..###.."
             "...#...";
    case 'E':
      return
             "#######"
             "##....."
             "##....."
             "##....."
             "######."
             "##....."
             "##....."
             "##....."
             "#######";
    case 'X':
      return
             "##...##"
             "###.###"
             ".#####."
             "..###.."
             "..###.."
             "..###.."
             ".#####."
             "###.###"
             "##...##";
    default: return nullptr;
  }
}

// Draws `text` with each font pixel a scale x scale square, coloured in three
// horizontal bands (light top, dark bottom). Returns the width used.
int PixelText(TCanvas& c, const char* text, int x, int y, int scale, const TShade& s) {
  int cx = x;
  for (const char* p = text; *p; ++p) {
    const char* g = GlyphOf(*p);
    // A character with no glyph still advances the pen below, leaving a blank gap.
    if (g) {
      for (int row = 0; row < GlyphH; ++row)
        for (int col = 0; col < GlyphW; ++col) {
          if (g[row * GlyphW + col] != '#') continue;
          // Rows 0-2 take the light shade, 3-5 the mid and 6-8 the dark, giving a top-lit look.
          const QRgb colour = row < 3 ? s.Light : row < 6 ? s.Mid : s.Dark;
          c.Rect(cx + col * scale, y + row * scale, scale, scale, colour);
        }
    }
    // Each character takes 7 font pixels plus a 2-pixel gap.
    cx += (GlyphW + 2) * scale;
  }
  // The gap after the last letter is not counted, so this equals PixelTextWidth for the same text:
  // DORVEX at scale 10 is 6*90-20 = 520.
  return cx - x - 2 * scale;
}

// Gives the same width without drawing, so callers can centre text before PixelText runs.
int PixelTextWidth(const char* text, int scale) {
  int n = 0;
  for (const char* p = text; *p; ++p) ++n;
  return n * (GlyphW + 2) * scale - 2 * scale;
}

QFont TextFont(const QString& family, int pixels, bool bold) {
  QFont f(family);
  f.setPixelSize(pixels);
  f.setBold(bold);
  // NoAntialias keeps glyph edges in solid colours, like the rest of the art.
  f.setStyleStrategy(QFont::NoAntialias);
  return f;
}

void Text(QImage& image, const QString& family, int pixels, bool bold, QRgb colour, int x, int y,
          const QString& text) {
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setRenderHint(QPainter::TextAntialiasing, false);
  p.setFont(TextFont(family, pixels, bold));
  p.setPen(QColor::fromRgb(colour));
  // y is the baseline of the text, not its top.
  p.drawText(x, y, text);
}

// The key colour becomes `shadow`-free: a sprite scaled by whole pixels.
void SpriteAt(TCanvas& c, const QImage& warior, int cellX, int cellY, int scale, int x, int y) {
  // Copies one Cell-square from the sheet and enlarges it by nearest neighbour, so each sheet
  // pixel becomes a scale-square; Blit then leaves key pixels unpainted and the background shows
  // through.
  const QImage cell = warior.copy(cellX, cellY, Cell, Cell).scaled(Cell * scale, Cell * scale,
                                                                    Qt::IgnoreAspectRatio, Qt::FastTransformation);
  c.Blit(cell, x, y);
}

void NightSky(TCanvas& c, int horizon) {
  const int r0 = qRed(Pal::NightTop), g0 = qGreen(Pal::NightTop), b0 = qBlue(Pal::NightTop);
  const int r1 = qRed(Pal::NightBottom), g1 = qGreen(Pal::NightBottom), b1 = qBlue(Pal::NightBottom);
  constexpr int bands = 12;  // stepped, like an old palette
  // Band i takes the colour i/(bands-1) of the way from top to bottom, so band 0 is exactly
  // NightTop and band 11 exactly NightBottom; edges at horizon*i/12 tile rows 0..horizon with no
  // gap.
  for (int i = 0; i < bands; ++i) {
    const int y0 = horizon * i / bands, y1 = horizon * (i + 1) / bands;
    c.Rect(0, y0, c.Width(), y1 - y0,
           qRgb(r0 + (r1 - r0) * i / (bands - 1), g0 + (g1 - g0) * i / (bands - 1), b0 + (b1 - b0) * i / (bands - 1)));
  }
  TFixedRandom r(7);
  for (int n = 0; n < 140; ++n) {
    const int x = r.Next(c.Width()), y = r.Next(horizon);
    // Every fifth star (n divisible by 5) is the brighter colour.
    c.Px(x, y, n % 5 ? Pal::SkyStarDim : Pal::SkyStar);
  }
}

void Skyline(TCanvas& c, int base, uint32_t seed, int low, int high) {
  TFixedRandom r(seed);
  // Buildings follow each other left to right until one would start at or past the width; the last
  // may run off the edge, where Px clips it.
  for (int x = 0; x < c.Width();) {
    const int w = 40 + r.Next(70), h = low + r.Next(high - low);
    // One row taller than h so the building reaches the base row itself.
    c.Rect(x, base - h, w, h + 1, Pal::Skyline);
    // Windows sit on a 12 by 14 pixel grid with margins inside the building; a building too short
    // or narrow for the margins gets none.
    for (int wy = base - h + 10; wy < base - 12; wy += 14)
      for (int wx = x + 8; wx < x + w - 10; wx += 12) {
        // Of nine outcomes, two light the window, two dim it, and the other five leave it as dark
        // wall.
        const int lit = r.Next(9);
        if (lit < 2) c.Rect(wx, wy, 5, 7, Pal::WindowLit);
        else if (lit < 4) c.Rect(wx, wy, 5, 7, Pal::WindowDim);
      }
    x += w + r.Next(6);
  }
}

// A soldier's outline against the night: dark body, a rim of team colour.
void Silhouette(TCanvas& c, const QImage& cell, int scale, int x, int y, QRgb rim) {
  const QImage big = cell.scaled(Cell * scale, Cell * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  for (int j = 0; j < big.height(); ++j)
    for (int i = 0; i < big.width(); ++i) {
      // Key pixels stay unpainted, so the sky shows around the figure.
      if ((big.pixel(i, j) | 0xff000000u) == Pal::Key) continue;
      auto open = [&](int a, int b) {
        return a < 0 || b < 0 || a >= big.width() || b >= big.height() || (big.pixel(a, b) | 0xff000000u) == Pal::Key;
      };
      // A pixel touching key or the image edge on any side becomes rim; interior pixels take the
      // skyline's dark colour, leaving a one-pixel team-coloured edge.
      const bool edge = open(i - 1, j) || open(i + 1, j) || open(i, j - 1) || open(i, j + 1);
      c.Px(x + i, y + j, edge ? rim : Pal::Skyline);
    }
}

void Keycap(TCanvas& c, int x, int y, int w) {
  // The outline is one pixel larger on every side than the 32-high key; w must be at least 6 for
  // the face rectangles to exist.
  c.Rect(x - 1, y - 1, w + 2, 34, Pal::Outline);
  c.Box(x, y, w, 32, Pal::Stone);
  // A light face over the upper 22 rows and a dark lip over the 4 below it, inside the bevel.
  c.Rect(x + 3, y + 3, w - 6, 22, Pal::Stone.Light);
  c.Rect(x + 3, y + 25, w - 6, 4, Pal::Stone.Dark);
}

// Arrow glyph inside a 40-wide keycap; dir 1 down, 2 up, 3 right, 4 left.
void ArrowKey(TCanvas& c, int x, int y, int dir) {
  Keycap(c, x, y, 40);
  const QRgb ink = Pal::Outline;
  const int cx = x + 20, cy = y + 14;
  // Six rows or columns narrowing 12, 10, ..., 2 form the triangular head, pointing toward dir.
  for (int i = 0; i < 6; ++i) {
    switch (dir) {
      case 1: c.Rect(cx - 6 + i, cy + i - 2, 12 - 2 * i, 1, ink); break;
      case 2: c.Rect(cx - 6 + i, cy + 3 - i, 12 - 2 * i, 1, ink); break;
      case 3: c.Rect(cx + i - 2, cy - 6 + i, 1, 12 - 2 * i, ink); break;
      case 4: c.Rect(cx + 3 - i, cy - 6 + i, 1, 12 - 2 * i, ink); break;
    }
  }
  // The stem sits behind the head: for down it spans cy-8..cy-3, just above the head's widest row
  // at cy-2.
  if (dir <= 2) c.Rect(cx - 2, dir == 1 ? cy - 8 : cy + 4, 4, 6, ink);
  else c.Rect(dir == 3 ? cx - 8 : cx + 4, cy - 2, 6, 4, ink);
}

}  // namespace

QString LoadTextFont() {
  const char* files[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                         "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
  QString family = QStringLiteral("DejaVu Sans");
  // The family of the last file that loads wins; if neither loads, the name DejaVu Sans is
  // returned anyway and Qt's font matching decides what is drawn.
  for (const char* file : files) {
    const int id = QFontDatabase::addApplicationFont(QString::fromUtf8(file));
    if (id >= 0 && !QFontDatabase::applicationFontFamilies(id).isEmpty())
      family = QFontDatabase::applicationFontFamilies(id).first();
  }
  return family;
}

QImage MakeLogo() {
  QImage image(LogoWidth, LogoHeight, QImage::Format_RGB32);
  // The key fill makes the background count as undrawn, so Outline rings only the letters.
  image.fill(Pal::Key);
  TCanvas c(image);
  const int w = PixelTextWidth("DORVEX", 2);
  PixelText(c, "DORVEX", (LogoWidth - w) / 2, 1, 2, Pal::LogoLetters);
  c.Outline(0, 0, LogoWidth, LogoHeight);
  return image;
}

QImage MakeTitle(const QString& family) {
  QImage image(ScreenWidth, ScreenHeight, QImage::Format_RGB32);
  TCanvas c(image);
  constexpr int horizon = 470;
  // The sky is banded over the full height; the skyline and ground drawn after it cover the lower
  // part.
  NightSky(c, ScreenHeight);
  c.Disc(720, 56, 30, Pal::Moon);
  // Two small discs in a lighter stone shade mark the moon's face.
  c.Disc(708, 48, 5, Pal::Stone.Light);
  c.Disc(732, 68, 4, Pal::Stone.Light);
  Skyline(c, horizon, 3, 90, 220);
  c.Rect(0, horizon, ScreenWidth, ScreenHeight - horizon, Pal::Skyline);
  c.Rect(0, horizon, ScreenWidth, 2, Pal::WindowDim);

  const QImage warior = MakeWarior();
  // Two fighters on the rooftops, facing each other.
  Silhouette(c, warior.copy(2 * Cell, 0, Cell, Cell), 4, 70, horizon - 4 * Cell, Pal::Ochre.Mid);
  Silhouette(c, warior.copy(3 * Cell, TeamRowStep, Cell, Cell), 4, ScreenWidth - 70 - 4 * Cell,
             horizon - 4 * Cell, Pal::CoolBlue.Mid);

  constexpr int scale = 10;
  const int w = PixelTextWidth("DORVEX", scale);
  const int x = (ScreenWidth - w) / 2, y = 110;
  TShade shadow{Pal::Outline, Pal::Outline, Pal::Outline};
  // The shadow goes first, offset 6 pixels down and right, so the letters drawn next cover all but
  // its lower-right edge.
  PixelText(c, "DORVEX", x + 6, y + 6, scale, shadow);
  PixelText(c, "DORVEX", x, y, scale, Pal::LogoLetters);
  c.Outline(x - 2, y - 2, w + 12, GlyphH * scale + 12);

  // Starts 120 pixels left of the title's right edge, with its baseline 36 below the title's last
  // row.
  Text(image, family, 18, false, Pal::Stone.Light, x + w - 120, y + GlyphH * scale + 36, QStringLiteral("Engine Taliv"));
  return image;
}

QImage MakeReclam(const QString& family, const QImage& warior) {
  QImage image(ScreenWidth, ScreenHeight, QImage::Format_RGB32);
  TCanvas c(image);
  // A dark brick wall behind a framed board.
  const QImage stone = MakeStone();
  // The third tile of the stone sheet, repeated across the whole screen.
  for (int y = 0; y < ScreenHeight; y += Tile)
    for (int x = 0; x < ScreenWidth; x += Tile) c.Blit(stone.copy(2 * Tile, 0, Tile, Tile), x, y);
  // A 4-pixel outline border around the board's dark ground.
  c.Rect(24, 24, ScreenWidth - 48, ScreenHeight - 48, Pal::Outline);
  c.Rect(28, 28, ScreenWidth - 56, ScreenHeight - 56, Pal::LabelGround);

  const int logoW = PixelTextWidth("DORVEX", 4);
  PixelText(c, "DORVEX", (ScreenWidth - logoW) / 2, 44, 4, Pal::LogoLetters);
  c.Outline((ScreenWidth - logoW) / 2 - 2, 42, logoW + 4, GlyphH * 4 + 4);
  Text(image, family, 20, true, Pal::Stone.Light, 250, 112, QString::fromUtf8("Управление  /  Controls"));

  struct TRow {
    int Y;
    QString Ru, En;
  };
  const int col = 300;
  // Each row's Y is the top of its keycaps; the Russian line's baseline is 14 below it and the
  // English one 31 below.
  const TRow rows[] = {
      {140, QString::fromUtf8("идти влево и вправо"), QStringLiteral("move left and right")},
      {186, QString::fromUtf8("лезть по лестнице вверх и вниз"), QStringLiteral("climb ladders up and down")},
      {232, QString::fromUtf8("прыжок"), QStringLiteral("jump")},
      {278, QString::fromUtf8("огонь"), QStringLiteral("shoot")},
      {324, QString::fromUtf8("купить патроны на своей базе"), QStringLiteral("buy ammunition at your base")},
      {370, QString::fromUtf8("выйти из игры"), QStringLiteral("leave the game")},
  };
  // Left and right arrows sit at x 150 and 200, then up and down at the same places; the other
  // rows use wide keycaps labelled further down.
  ArrowKey(c, 150, rows[0].Y, 4);
  ArrowKey(c, 200, rows[0].Y, 3);
  ArrowKey(c, 150, rows[1].Y, 2);
  ArrowKey(c, 200, rows[1].Y, 1);
  Keycap(c, 90, rows[2].Y, 150);
  Keycap(c, 160, rows[3].Y, 80);
  Keycap(c, 200, rows[4].Y, 40);
  Keycap(c, 190, rows[5].Y, 50);
  for (const TRow& r : rows) {
    Text(image, family, 17, true, Pal::White, col, r.Y + 14, r.Ru);
    Text(image, family, 15, false, Pal::Stone.Light, col, r.Y + 31, r.En);
  }
  // Labels are placed by hand inside the keycaps above: Space on the 150-wide key at 90, Enter on
  // the 80-wide at 160, B on the 40-wide at 200, Esc on the 50-wide at 190.
  Text(image, family, 14, true, Pal::Outline, 145, rows[2].Y + 20, QStringLiteral("Space"));
  Text(image, family, 14, true, Pal::Outline, 176, rows[3].Y + 20, QStringLiteral("Enter"));
  Text(image, family, 16, true, Pal::Outline, 214, rows[4].Y + 21, QStringLiteral("B"));
  Text(image, family, 14, true, Pal::Outline, 201, rows[5].Y + 20, QStringLiteral("Esc"));

  // The two teams, each with its sprites and its base.
  c.Rect(40, 420, ScreenWidth - 80, 2, Pal::Stone.Dark);
  // Sprites at scale 2; Terrorist cells come from the first row and CounterTerrorist cells from
  // TeamRowStep lower, as in the title's figures.
  SpriteAt(c, warior, 2 * Cell, 0, 2, 70, 436);
  SpriteAt(c, warior, 6 * Cell, 0, 2, 180, 436);
  Text(image, family, 18, true, Pal::Ochre.Light, 70, 570, QString::fromUtf8("Террористы / Terrorists"));
  Text(image, family, 13, false, Pal::Stone.Light, 300, 470, QString::fromUtf8("база: левый верхний угол"));
  Text(image, family, 13, false, Pal::Stone.Light, 300, 488, QStringLiteral("base: top left"));
  SpriteAt(c, warior, 3 * Cell, TeamRowStep, 2, ScreenWidth - 190, 436);
  SpriteAt(c, warior, 7 * Cell, TeamRowStep, 2, ScreenWidth - 300, 436);
  Text(image, family, 18, true, Pal::CoolBlue.Light, 430, 570, QString::fromUtf8("Спецназ / CounterTerrorists"));
  Text(image, family, 13, false, Pal::Stone.Light, 300, 520, QString::fromUtf8("база: правый нижний угол"));
  Text(image, family, 13, false, Pal::Stone.Light, 300, 538, QStringLiteral("base: bottom right"));
  return image;
}

QImage MakeIcon(const QImage& warior, int size) {
  // The first soldier of the sheet, cut to what is drawn, on transparency.
  const QImage cell = warior.copy(0, 0, Sheet::SoldierCell, Sheet::SoldierCell).convertToFormat(QImage::Format_ARGB32);
  QRect drawn;
  for (int y = 0; y < cell.height(); ++y)
    for (int x = 0; x < cell.width(); ++x)
      if ((cell.pixel(x, y) | 0xff000000u) != Pal::Key) drawn |= QRect(x, y, 1, 1);
  QImage sprite = cell.copy(drawn);
  for (int y = 0; y < sprite.height(); ++y)
    for (int x = 0; x < sprite.width(); ++x)
      if ((sprite.pixel(x, y) | 0xff000000u) == Pal::Key) sprite.setPixel(x, y, 0);
  const int side = std::max(sprite.width(), sprite.height());
  // Whole pixels where the icon is big enough; smoothed only below the sprite's size.
  const int factor = size / side;
  const QImage scaled = factor >= 1 ? sprite.scaled(sprite.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                                    : sprite.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  QImage icon(size, size, QImage::Format_ARGB32);
  icon.fill(Qt::transparent);
  QPainter p(&icon);
  // Centred; integer division puts any odd spare pixel on the right or bottom.
  p.drawImage((size - scaled.width()) / 2, (size - scaled.height()) / 2, scaled);
  p.end();
  return icon;
}
