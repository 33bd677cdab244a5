/*
 * Checks the pixel probes that judge movement around a sprite whose top-left corner is (x, y). The
 * floor, ceiling and wall probes are open only while all seven of their pixels are passable. The
 * two ladder probes hold when any one of their three ladder pixels is set. Pixels outside the grid
 * read as zero, so they close the open probes and never count as ladder.
 */
#include "world/Probes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WorldTestSupport.h"

using namespace worldtest;

namespace {

using TProbe = bool (*)(const TMapView&, int32_t, int32_t);

// One probe, the pixels that must each flip its answer, and nearby pixels that must not.
struct TProbeSet {
  const char* Name;
  TProbe Probe;
  // Pixels relative to the sprite's top-left corner, as (dy, dx).
  std::vector<std::pair<int, int>> Pixels;
  // Neighbouring pixels that must not count.
  std::vector<std::pair<int, int>> NotPixels;
};

// Far enough from the grid's edges that every pixel tested from here, from 89 to 271, lies inside.
constexpr int X0 = 100, Y0 = 200;

std::vector<std::pair<int, int>> Row(int dy, std::vector<int> dxs) {
  std::vector<std::pair<int, int>> pixels;
  for (int dx : dxs) pixels.push_back({dy, dx});
  return pixels;
}
std::vector<std::pair<int, int>> Column(int dx, std::vector<int> dys) {
  std::vector<std::pair<int, int>> pixels;
  for (int dy : dys) pixels.push_back({dy, dx});
  return pixels;
}

// Floor and ceiling columns are x + 3 .. x + 57; the Not lists hold their neighbours and the
// sprite's edge columns 0 and 60.
const std::vector<int> FloorColumns = {3, 10, 20, 30, 40, 50, 57};
const std::vector<int> NotFloorColumns = {0, 2, 4, 9, 11, 56, 58, 60};
// Wall rows are y + 3 .. y + 60.
const std::vector<int> WallRows = {3, 13, 20, 30, 40, 50, 60};
const std::vector<int> NotWallRows = {0, 2, 4, 10, 12, 14, 59, 61};

class Probes : public TWorldTest {};

} // namespace

TEST_F(Probes, OpenSetsCloseOnAnyOneOfTheirSevenPixels) {
  // Floor reads row y + 70, ceiling y - 10, right wall column x + 70 and left wall x - 10; each
  // set also tries one step off that line and a pixel inside the sprite.
  const TProbeSet sets[] = {
      {"floor-below", FloorBelowOpen, Row(70, FloorColumns),
       [] { auto p = Row(70, NotFloorColumns); p.push_back({69, 3}); p.push_back({71, 3}); p.push_back({60, 30}); return p; }()},
      {"ceiling-above", CeilingAboveOpen, Row(-10, FloorColumns),
       [] { auto p = Row(-10, NotFloorColumns); p.push_back({-9, 3}); p.push_back({-11, 3}); p.push_back({0, 30}); return p; }()},
      {"wall-right", WallRightOpen, Column(70, WallRows),
       [] { auto p = Column(70, NotWallRows); p.push_back({3, 69}); p.push_back({3, 71}); p.push_back({30, 60}); return p; }()},
      {"wall-left", WallLeftOpen, Column(-10, WallRows),
       [] { auto p = Column(-10, NotWallRows); p.push_back({3, -9}); p.push_back({3, -11}); p.push_back({30, 0}); return p; }()},
  };
  FillAll(W.FPassable, 1);
  for (const TProbeSet& set : sets) {
    SCOPED_TRACE(set.Name);
    EXPECT_TRUE(set.Probe(W.Map(), X0, Y0));
    for (auto [dy, dx] : set.Pixels) {
      // Each pixel is made solid alone and then restored, so a failure points at exactly one
      // pixel.
      SetPixel(W.FPassable, Y0 + dy, X0 + dx, 0);
      EXPECT_FALSE(set.Probe(W.Map(), X0, Y0)) << "solid at +" << dy << ",+" << dx;
      SetPixel(W.FPassable, Y0 + dy, X0 + dx, 1);
    }
    for (auto [dy, dx] : set.NotPixels) {
      SetPixel(W.FPassable, Y0 + dy, X0 + dx, 0);
      EXPECT_TRUE(set.Probe(W.Map(), X0, Y0)) << "solid at +" << dy << ",+" << dx;
      SetPixel(W.FPassable, Y0 + dy, X0 + dx, 1);
    }
  }
}

TEST_F(Probes, LadderSetsHoldOnAnyOneOfTheirThreePixels) {
  // LadderUnder reads row y + 60 at x + 10, 30 and 50; LadderUnderWide reads x + 0, 30 and 60.
  const TProbeSet sets[] = {
      {"ladder-under", LadderUnder, Row(60, {10, 30, 50}), [] { auto p = Row(60, {0, 9, 11, 20, 40, 49, 51, 60}); p.push_back({59, 10}); p.push_back({61, 30}); return p; }()},
      {"ladder-under-wide", LadderUnderWide, Row(60, {0, 30, 60}), [] { auto p = Row(60, {-1, 1, 10, 29, 31, 50, 59, 61}); p.push_back({59, 0}); p.push_back({61, 60}); return p; }()},
  };
  for (const TProbeSet& set : sets) {
    SCOPED_TRACE(set.Name);
    // The fixture's ladder grid starts empty, so no set holds.
    EXPECT_FALSE(set.Probe(W.Map(), X0, Y0));
    for (auto [dy, dx] : set.Pixels) {
      SetPixel(W.FLadder, Y0 + dy, X0 + dx, 1);
      EXPECT_TRUE(set.Probe(W.Map(), X0, Y0)) << "ladder at +" << dy << ",+" << dx;
      SetPixel(W.FLadder, Y0 + dy, X0 + dx, 0);
    }
    for (auto [dy, dx] : set.NotPixels) {
      SetPixel(W.FLadder, Y0 + dy, X0 + dx, 1);
      EXPECT_FALSE(set.Probe(W.Map(), X0, Y0)) << "ladder at +" << dy << ",+" << dx;
      SetPixel(W.FLadder, Y0 + dy, X0 + dx, 0);
    }
  }
  // Ladder bytes are read from the ladder grid only.
  FillAll(W.FPassable, 1);
  EXPECT_FALSE(LadderUnder(W.Map(), X0, Y0));
  EXPECT_FALSE(LadderUnderWide(W.Map(), X0, Y0));
}

TEST_F(Probes, PixelsOutsideTheGridReadAsZero) {
  FillAll(W.FPassable, 1);
  FillAll(W.FLadder, 1);
  struct TCase {
    const char* Name;
    TProbe Probe;
    int32_t X, Y;
    bool Expected;
  };
  // Floor at y 530 reads row 600, the last, while y 531 reads 601, which is outside. Floor at x -3
  // puts x + 3 at column 0, and x -4 puts it at -1. LadderUnder at x 760 reads 770, 790 and 810,
  // and one inside pixel is enough. LadderUnderWide at 801 reads only columns past 800.
  const TCase cases[] = {
      {"floor on the last row", FloorBelowOpen, 100, 530, true},
      {"floor below the grid", FloorBelowOpen, 100, 531, false},
      {"floor at column 800", FloorBelowOpen, 743, 300, true},
      {"floor past column 800", FloorBelowOpen, 744, 300, false},
      {"floor left of the grid", FloorBelowOpen, -3, 300, true},
      {"floor left of the grid", FloorBelowOpen, -4, 300, false},
      {"ceiling on row 0", CeilingAboveOpen, 100, 10, true},
      {"ceiling above the grid", CeilingAboveOpen, 100, 0, false},
      {"wall-right at column 800", WallRightOpen, 730, 300, true},
      {"wall-right past column 800", WallRightOpen, 731, 300, false},
      {"wall-right below the grid", WallRightOpen, 300, 541, false},
      {"wall-right on the last row", WallRightOpen, 300, 540, true},
      {"wall-left at column 0", WallLeftOpen, 10, 300, true},
      {"wall-left left of the grid", WallLeftOpen, 0, 300, false},
      {"wall-left above the grid", WallLeftOpen, 100, -4, false},
      {"ladder-under below the grid", LadderUnder, 100, 541, false},
      {"ladder-under with two pixels outside", LadderUnder, 760, 300, true},
      {"ladder-under-wide with only x outside", LadderUnderWide, 741, 300, true},
      {"ladder-under-wide all outside", LadderUnderWide, 801, 300, false},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(c.Probe(W.Map(), c.X, c.Y), c.Expected) << c.Name << " at (" << c.X << "," << c.Y << ")";
}
