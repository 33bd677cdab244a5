/*
 * Draws the five sprite sheets from code: each Make function fills a key-coloured image of its
 * sheet's size and draws into it through TCanvas. Tiles and map objects are each drawn on their
 * own key-coloured square and then blitted to the sheet, so anything that runs past a cell is cut
 * off. Soldiers come ready-made from DrawSoldier, while bullets and gauge bands are drawn straight
 * onto the sheet at the places the Sheet helpers give. The fixed seeds of TFixedRandom put the
 * speckles in the same places on every run.
 */
#include "artgen/Sheets.h"

#include "artgen/Canvas.h"
#include "artgen/Soldier.h"

using namespace Shape;

namespace {

// Every sheet and every cell starts from this image, so any pixel that no drawing touches keeps
// the key colour.
QImage KeyImage(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Pal::Key);
  return image;
}

// ---------------------------------------------------------------- tiles

void LadderTile(TCanvas& c, int x) {
  // Rungs fall every 5 rows from row 2 while below Tile, each a mid row over a dark one.
  c.Rect(x, 0, Tile, Tile, Pal::LadderVoid);
  for (int rung = 2; rung < Tile; rung += 5) {
    c.Rect(x + 5, rung, 10, 1, Pal::LadderWood.Mid);
    c.Rect(x + 5, rung + 1, 10, 1, Pal::LadderWood.Dark);
  }
  // The rails are drawn after the rungs so they cover the rung ends; each is a light column with a
  // dark one to its right.
  for (int rail : {3, 15}) {
    c.Rect(x + rail, 0, 1, Tile, Pal::LadderWood.Light);
    c.Rect(x + rail + 1, 0, 1, Tile, Pal::LadderWood.Dark);
  }
}

void SkyTile(TCanvas& c, int x) {
  c.Rect(x, 0, Tile, Tile, Pal::Sky);
  c.Px(x + 4, 3, Pal::SkyStar);
  c.Px(x + 14, 8, Pal::SkyStarDim);
  c.Px(x + 9, 15, Pal::SkyStarDim);
  c.Px(x + 17, 17, Pal::SkyStarDim);
}

// Four courses of bricks 4 rows high with a mortar row between them; every other course is shifted
// 5 columns, and each brick is 9 wide with one mortar column.
void BrickWallTile(TCanvas& c, int x) {
  c.Rect(x, 0, Tile, Tile, Pal::BrickMortar);
  for (int row = 0; row < 4; ++row) {
    const int shift = row % 2 ? 5 : 0;
    // b = -1 supplies the part brick at the start of a shifted course: on row 1 it spans -5..3,
    // and only columns 0..3 are drawn. On unshifted rows it lies wholly left of the tile and draws
    // nothing.
    for (int b = -1; b < 2; ++b) {
      const int bx = b * 10 + shift;
      for (int i = bx; i < bx + 9; ++i)
        if (i >= 0 && i < Tile) c.Rect(x + i, row * 5, 1, 4, (row + b) % 2 ? Pal::BrickWall1 : Pal::BrickWall2);
    }
  }
}

void PanelTile(TCanvas& c, int x) {
  // Stripes 5 columns wide alternate Panel2 and Panel1, and columns 4, 9, 14 and so on take the
  // seam colour; a two-row rail with a seam row under it crosses at rows 9 to 11.
  for (int i = 0; i < Tile; ++i) c.Rect(x + i, 0, 1, Tile, (i / 5) % 2 ? Pal::Panel1 : Pal::Panel2);
  for (int i = 4; i < Tile; i += 5) c.Rect(x + i, 0, 1, Tile, Pal::PanelSeam);
  c.Rect(x, 9, Tile, 2, Pal::PanelRail);
  c.Rect(x, 11, Tile, 1, Pal::PanelSeam);
}

void ConcreteTile(TCanvas& c, int x) {
  c.Rect(x, 0, Tile, Tile, Pal::Concrete);
  // Seed 4 fixes the speckle positions; every third speck (n = 0, 3, 6, 9, 12) is dark and the
  // other nine are light.
  TFixedRandom r(4);
  for (int n = 0; n < 14; ++n) c.Px(x + r.Next(Tile), r.Next(Tile), n % 3 ? Pal::ConcreteSpeck : Pal::ConcreteDark);
  c.Rect(x, Tile - 1, Tile, 1, Pal::ConcreteDark);
  c.Rect(x + Tile - 1, 0, 1, Tile, Pal::ConcreteDark);
}

// Solid tiles share a light top edge, the floor line players stand on.
void StoneTile(TCanvas& c, int x) {
  // Two courses of 10x10 blocks, the lower one offset by half a block, so its end blocks at x - 5
  // and x + 15 run past the tile; MakeStone clips them. The top line goes last so that it covers
  // the blocks.
  c.Box(x, 0, 10, 10, Pal::Stone);
  c.Box(x + 10, 0, 10, 10, Pal::Stone);
  c.Box(x - 5, 10, 10, 10, Pal::Stone);
  c.Box(x + 5, 10, 10, 10, Pal::Stone);
  c.Box(x + 15, 10, 10, 10, Pal::Stone);
  c.Rect(x, 0, Tile, 1, Pal::StoneTop);
}

void RedBrickTile(TCanvas& c, int x) {
  c.Rect(x, 0, Tile, Tile, Pal::RedBrickMortar);
  for (int row = 0; row < 4; ++row) {
    const int shift = row % 2 ? 5 : 0;
    for (int b = -1; b < 2; ++b) {
      const int bx = b * 10 + shift;
      // Each brick column gets a light top pixel and a dark bottom pixel over the mid colour.
      for (int i = bx; i < bx + 9; ++i) {
        if (i < 0 || i >= Tile) continue;
        c.Rect(x + i, row * 5, 1, 4, Pal::RedBrick.Mid);
        c.Px(x + i, row * 5, Pal::RedBrick.Light);
        c.Px(x + i, row * 5 + 3, Pal::RedBrick.Dark);
      }
    }
  }
  c.Rect(x, 0, Tile, 1, Pal::RedBrickTop);
}

void SteelTile(TCanvas& c, int x) {
  c.Box(x, 0, Tile, Tile, Pal::Steel);
  c.Rect(x, 0, Tile, 1, Pal::SteelTop);
  // Four rivets, each a light pixel with a dark one diagonally below and to its right.
  for (int ry : {3, 15})
    for (int rx : {3, 15}) {
      c.Px(x + rx, ry, Pal::Steel.Light);
      c.Px(x + rx + 1, ry + 1, Pal::Steel.Dark);
    }
  c.Rect(x + 6, 9, 8, 1, Pal::Steel.Dark);
  c.Rect(x + 6, 10, 8, 1, Pal::Steel.Light);
}

void CrateTile(TCanvas& c, int x) {
  c.Box(x, 0, Tile, Tile, Pal::Crate);
  for (int i = 6; i < Tile - 2; i += 6) c.Rect(x + 2, i, Tile - 4, 1, Pal::Crate.Dark);
  // A brace runs from the lower left to the upper right, with a light line one pixel to its right
  // as its lit edge.
  c.Line(x + 2, Tile - 3, x + Tile - 3, 2, Pal::Crate.Dark);
  c.Line(x + 3, Tile - 3, x + Tile - 3, 3, Pal::Crate.Light);
  c.Rect(x, 0, Tile, 1, Pal::CrateTop);
  c.Rect(x + 1, 1, Tile - 2, 1, Pal::Crate.Light);
}

void EarthTile(TCanvas& c, int x) {
  c.Rect(x, 0, Tile, Tile, Pal::Earth.Mid);
  TFixedRandom r(9);
  for (int n = 0; n < 18; ++n) {
    // Specks fall only in rows 5 and below, under the grass; odd n are dark and even n light.
    const int px = r.Next(Tile), py = 5 + r.Next(Tile - 5);
    c.Px(x + px, py, n % 2 ? Pal::Earth.Dark : Pal::Earth.Light);
  }
  c.Rect(x, 0, Tile, 4, Pal::Grass.Mid);
  c.Rect(x, 0, Tile, 1, Pal::Grass.Light);
  // Tufts hang below the turf, with heights (i * 7) % 3 running 0, 1, 2, 0, 1, 2 across the
  // columns.
  for (int i = 0; i < Tile; ++i) c.Rect(x + i, 4, 1, (i * 7) % 3, Pal::Grass.Dark);
}

// ---------------------------------------------------------------- objects

void Torch(TCanvas& c, int f) {
  c.Box(16, 30, 8, 4, Pal::Bracket);
  c.Box(18, 22, 4, 10, Pal::WoodStock);
  c.Box(14, 18, 12, 4, Pal::Bracket);
  // Half-widths of the flame from its tip down; frame 1 leans the other way.
  static const int width0[] = {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 5, 4};
  static const int width1[] = {1, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 5, 4, 4};
  const int* w = f == 0 ? width0 : width1;
  // Frame 0's flame is 12 rows from row 6 and frame 1's is 14 rows from row 4; both end at row 17,
  // just above the bracket at row 18.
  const int rows = f == 0 ? 12 : 14;
  const int top = 18 - rows;
  for (int i = 0; i < rows; ++i) {
    const int lean = i < rows / 2 ? (f == 0 ? 1 : -1) : 0;
    const int cx = 20 + lean;
    // Each row is a dark band 2*w wide, a mid band one pixel in from each side and a 2-pixel light
    // core once w > 3 below row 3. For example, frame 0, i = 11, w = 4 gives dark 16..23, mid
    // 17..22 and light 19..20.
    c.Rect(cx - w[i], top + i, 2 * w[i], 1, Pal::Flame.Dark);
    if (w[i] > 1) c.Rect(cx - w[i] + 1, top + i, 2 * w[i] - 2, 1, Pal::Flame.Mid);
    if (w[i] > 3 && i > 3) c.Rect(cx - 1, top + i, 2, 1, Pal::Flame.Light);
  }
}

void Flag(TCanvas& c, int f) {
  static const int wave[] = {0, 0, 1, 1, 2, 2, 2, 1, 1, 0, 0, -1, -1, -2, -2, -2, -1, -1};
  constexpr int period = 18;
  c.Box(3, 35, 9, 4, Pal::Stone);
  c.Box(6, 3, 3, 32, Pal::Bracket);
  c.Disc(7, 3, 2, Pal::Ochre.Mid);
  for (int i = 0; i < 25; ++i) {
    // Frame 1 reads the wave 9 entries on, which is frame 0's wave negated, so the cloth flips
    // between frames. The factor (i + 4) / 12 keeps the pole end nearly still and swings the free
    // end most: wave 2 at i = 24 gives dy = 56 / 12 = 4.
    const int dy = wave[(i + f * period / 2) % period] * (i + 4) / 12;
    const int nextDy = wave[(i + 1 + f * period / 2) % period] * (i + 5) / 12;
    // A column whose right neighbour sits higher is lit, one whose neighbour drops is shaded, and
    // a flat one is mid.
    const QRgb shade = nextDy < dy ? Pal::FlagCloth.Light : nextDy > dy ? Pal::FlagCloth.Dark : Pal::FlagCloth.Mid;
    c.Rect(9 + i, 6 + dy, 1, 15, shade);
    c.Px(9 + i, 6 + dy, Pal::FlagCloth.Light);
    c.Px(9 + i, 20 + dy, Pal::FlagCloth.Dark);
    if (i >= 9 && i <= 15) {
      // Over columns 9..15, half runs 0, 1, 2, 3, 2, 1, 0, so the emblem is a diamond centred on
      // row 13 + dy.
      const int half = 3 - std::abs(i - 12);
      c.Rect(9 + i, 13 + dy - half, 1, 2 * half + 1, Pal::FlagEmblem);
    }
  }
}

void Lamp(TCanvas& c, int f) {
  for (int y = 0; y < 9; ++y) c.Rect(19, y, 2, 1, y % 3 == 2 ? Pal::Bracket.Dark : Pal::Bracket.Light);
  for (int i = 0; i < 7; ++i) {
    // The half-width grows from 4 to 13, giving a shade that widens from 8 to 26 pixels over rows
    // 9..15.
    const int half = 4 + i * 3 / 2;
    c.Rect(20 - half, 9 + i, 2 * half, 1, Pal::LampShade.Mid);
    c.Px(20 - half, 9 + i, Pal::LampShade.Light);
    c.Px(19 + half, 9 + i, Pal::LampShade.Dark);
  }
  c.Rect(11, 16, 18, 1, Pal::LampShade.Dark);
  c.Disc(20, 18, 2, f == 0 ? Pal::LampBright : Pal::LampDim);
}

void LampGlow(TCanvas& c, int f) {
  // This is called after the cell is outlined, so the light gets no outline. Frame 1 is a single
  // dim pixel; frame 0 is a white bulb centre and three dotted rays of four pixels each,
  // down-left, straight down and down-right.
  if (f != 0) {
    c.Px(20, 24, Pal::LampDim);
    return;
  }
  c.Px(20, 18, Pal::White);
  for (int i = 0; i < 4; ++i) {
    c.Px(14 - i * 2, 22 + i * 2, Pal::LampGlow);
    c.Px(20, 23 + i * 3, Pal::LampGlow);
    c.Px(26 + i * 2, 22 + i * 2, Pal::LampGlow);
  }
}

void Fan(TCanvas& c, int f) {
  c.Box(3, 3, 34, 34, Pal::Steel);
  c.Disc(20, 20, 14, Pal::FanHole);
  for (int s : {6, 33})
    for (int t : {6, 33}) c.Px(s, t, Pal::Steel.Dark);
  // Four blades, turned by 45 degrees between the frames.
  static const int straight[4][2] = {{0, -11}, {11, 0}, {0, 11}, {-11, 0}};
  static const int diagonal[4][2] = {{8, -8}, {8, 8}, {-8, 8}, {-8, -8}};
  // Blades reach 11 pixels along an axis on frame 0 and 8 pixels along each axis on frame 1, so
  // they are about the same length. Each is a 3-wide mid stroke with a 1-wide light stroke on top.
  for (int b = 0; b < 4; ++b) {
    const int* d = f == 0 ? straight[b] : diagonal[b];
    c.Line(19, 19, 19 + d[0], 19 + d[1], Pal::FanBlade.Mid, 3);
    c.Line(19, 19, 19 + d[0], 19 + d[1], Pal::FanBlade.Light, 1);
  }
  // The hub is drawn last so it covers the point where the blades meet.
  c.Disc(20, 20, 3, Pal::Bracket.Dark);
  c.Px(19, 19, Pal::Bracket.Light);
}

void Barrel(TCanvas& c, int f) {
  for (int i = 0; i < 22; ++i) {
    // Columns 0..4 are light, 5..15 mid and 16..21 dark, so the body is lit from its left.
    const QRgb shade = i < 5 ? Pal::BarrelMetal.Light : i < 16 ? Pal::BarrelMetal.Mid : Pal::BarrelMetal.Dark;
    c.Rect(9 + i, 15, 1, 24, shade);
  }
  for (int hoop : {19, 32}) c.Rect(9, hoop, 22, 2, Pal::BarrelMetal.Dark);
  c.Rect(8, 13, 24, 2, Pal::BarrelMetal.Dark);
  c.Rect(10, 13, 20, 1, Pal::Acid);
  // A hazard diamond.
  for (int i = 0; i < 4; ++i) c.Rect(20 - i, 23 + i, 2 * i + 1, 1, Pal::Ochre.Mid);
  // Rows 23..26 widen 1, 3, 5, 7 around column 20 and rows 27..29 narrow 5, 3, 1, with a dark dot
  // in the middle.
  for (int i = 0; i < 3; ++i) c.Rect(18 + i, 27 + i, 5 - 2 * i, 1, Pal::Ochre.Mid);
  c.Px(20, 25, Pal::Outline);
  if (f == 0) {
    c.Disc(14, 10, 1, Pal::Acid);
    c.Px(23, 7, Pal::Acid);
    c.Px(25, 11, Pal::AcidDark);
  } else {
    c.Disc(24, 9, 1, Pal::Acid);
    c.Px(16, 5, Pal::AcidDark);
    c.Rect(13, 1, 3, 2, Pal::Smoke);
  }
}

// ---------------------------------------------------------------- gauges

void Band(TCanvas& c, int y, const TShade& bar) {
  // The label square covers the first GaugeLabel columns and the bar fills the rest, with a light
  // second row and a dark second-to-last row; the outline strokes come last so they frame both
  // parts and the divider at GaugeLabel - 1.
  c.Rect(0, y, GaugeLabel, GaugeBand, Pal::LabelGround);
  c.Rect(GaugeLabel, y, GaugeWidth - GaugeLabel, GaugeBand, bar.Mid);
  c.Rect(GaugeLabel, y + 1, GaugeWidth - GaugeLabel, 1, bar.Light);
  c.Rect(GaugeLabel, y + GaugeBand - 2, GaugeWidth - GaugeLabel, 1, bar.Dark);
  // Ticks fall every 10 columns from GaugeLabel + 9 and leave the top and bottom two rows clear.
  for (int x = GaugeLabel + 9; x < GaugeWidth; x += 10) c.Rect(x, y + 2, 1, GaugeBand - 4, bar.Dark);
  c.Rect(0, y, GaugeWidth, 1, Pal::Outline);
  c.Rect(0, y + GaugeBand - 1, GaugeWidth, 1, Pal::Outline);
  c.Rect(0, y, 1, GaugeBand, Pal::Outline);
  c.Rect(GaugeLabel - 1, y, 1, GaugeBand, Pal::Outline);
  c.Rect(GaugeWidth - 1, y, 1, GaugeBand, Pal::Outline);
}

// ---------------------------------------------------------------- bullets

// The tracer starts at the cell's top-left pixel, the bullet's point; its
// bright core sits at the front of the flight.
void Tracer(TCanvas& c, int x, int y, int dir, int frame, int team) {
  const QRgb near = team == 0 ? Pal::TailWarm1 : Pal::TailCool1;
  const QRgb far = team == 0 ? Pal::TailWarm2 : Pal::TailCool2;
  const int length = frame == 0 ? 8 : 7;
  const bool forward = dir == 1 || dir == 3;  // down and right fly away from the corner
  const bool vertical = dir == 1 || dir == 2;
  for (int i = 0; i < length; ++i) {
    // fromHead counts from the head: for down and right the head is the far end, and for up and
    // left it is (x, y). Right, frame 0, length 8: i = 7 and 6 are core, i = 5 and 4 are near, i =
    // 3..0 are far, and i = 1 and 0 are one pixel thick.
    const int fromHead = forward ? length - 1 - i : i;
    const QRgb colour = fromHead < 2 ? Pal::BulletCore : fromHead < 4 + frame ? near : far;
    const bool thin = fromHead >= length - 2;  // the tail's end tapers
    if (vertical) {
      c.Px(x, y + i, colour);
      if (!thin) c.Px(x + 1, y + i, colour);
    } else {
      c.Px(x + i, y, colour);
      if (!thin) c.Px(x + i, y + 1, colour);
    }
  }
}

}  // namespace

QImage MakeStone() {
  QImage image = KeyImage(StoneWidth, Tile);
  TCanvas sheet(image);
  using TDraw = void (*)(TCanvas&, int);
  // The order of this array is the tile number on the sheet: tile d lands at column Tile * d.
  const TDraw tiles[] = {LadderTile, SkyTile,  BrickWallTile, PanelTile, ConcreteTile,
                         StoneTile,  RedBrickTile, SteelTile, CrateTile, EarthTile};
  for (int d = 0; d < 10; ++d) {
    // Each tile on its own square, so a pattern that runs over its edge is cut.
    QImage tile = KeyImage(Tile, Tile);
    TCanvas c(tile);
    tiles[d](c, 0);
    sheet.Blit(tile, Tile * d, 0);
  }
  return image;
}

QImage MakeWarior() {
  QImage image = KeyImage(WariorWidth, WariorHeight);
  TCanvas c(image);
  // All 32 cells are drawn: 2 teams x 2 steps x firing or not x 4 directions, each placed by
  // Sheet::PlayerCell.
  for (int team = 0; team < 2; ++team)
    for (int step = 0; step < 2; ++step)
      for (int firing = 0; firing < 2; ++firing)
        for (int dir = 1; dir <= 4; ++dir) {
          const TRect cell = Sheet::PlayerCell(dir, firing, step, team);
          c.Blit(DrawSoldier(team, dir, step, firing == 1), cell.Left, cell.Top);
        }
  return image;
}

QImage MakeAnim() {
  QImage image = KeyImage(AnimWidth, AnimHeight);
  TCanvas sheet(image);
  using TDraw = void (*)(TCanvas&, int);
  // Objects 0..4 here are numbered 1..5 by ObjectCellOf, with two frames per object along the
  // single row of cells.
  const TDraw objects[] = {Torch, Flag, Lamp, Fan, Barrel};
  for (int v = 0; v < 5; ++v)
    for (int f = 0; f < 2; ++f) {
      QImage cell = KeyImage(ObjectCell, ObjectCell);
      TCanvas c(cell);
      objects[v](c, f);
      // Each cell is outlined on its own before it is blitted, so neighbouring objects cannot
      // affect each other's outline.
      c.Outline(0, 0, ObjectCell, ObjectCell);
      if (v == 2) LampGlow(c, f);  // light has no outline
      sheet.Blit(cell, Sheet::ObjectCellOf(v + 1, f).Left, 0);
    }
  return image;
}

QImage MakeGauge() {
  QImage image = KeyImage(GaugeWidth, GaugeHeight);
  TCanvas c(image);
  Band(c, Sheet::HealthBand * GaugeBand, Pal::HealthBar);
  // These shapes come after Band so they lie on top of it; the two mid rects cross to form a plus
  // shape, lit on its top and left and shaded at the lower right.
  c.Rect(8, 1, 4, 8, Pal::HealthBar.Mid);
  c.Rect(4, 3, 12, 4, Pal::HealthBar.Mid);
  c.Rect(8, 1, 4, 1, Pal::HealthBar.Light);
  c.Rect(4, 3, 4, 1, Pal::HealthBar.Light);
  c.Rect(12, 6, 4, 1, Pal::HealthBar.Dark);

  Band(c, Sheet::AmmoBand * GaugeBand, Pal::AmmoBar);
  c.Rect(3, 12, 8, 6, Pal::AmmoBar.Mid);
  c.Rect(3, 12, 8, 1, Pal::AmmoBar.Light);
  c.Rect(2, 12, 1, 6, Pal::AmmoBar.Dark);
  c.Rect(11, 13, 3, 4, Pal::WoodStock.Light);
  c.Rect(14, 14, 2, 2, Pal::WoodStock.Light);

  Band(c, Sheet::MoneyBand * GaugeBand, Pal::MoneyBar);
  c.Disc(10, 25, 3, Pal::MoneyBar.Mid);
  c.Rect(8, 22, 3, 1, Pal::MoneyBar.Light);
  c.Rect(10, 23, 1, 5, Pal::MoneyBar.Dark);
  return image;
}

QImage MakeBullet() {
  QImage image = KeyImage(BulletWidth, BulletHeight);
  TCanvas c(image);
  for (int team = 0; team < 2; ++team)
    for (int frame = 0; frame < 2; ++frame)
      for (int dir = 1; dir <= 4; ++dir) {
        // The 16 cells are 2 teams x 2 frames x 4 directions, and each tracer is drawn from its
        // cell's top-left corner.
        const TRect cell = Sheet::BulletCellOf(dir, team, frame);
        Tracer(c, cell.Left, cell.Top, dir, frame, team);
      }
  return image;
}
