/*
 * Checks Render and the title routines RenderShow1 and RenderShow2 on a TDisplay whose surfaces
 * keep their pixels in FPixels and their lost and restore state in fields, comparing the primary
 * surface's pixels. The tests pin which sheet cell each player, bullet, object and bar is copied
 * from, which elements are skipped whole, how layers stack, and the lost-surface rule. Under that
 * rule a lost surface makes the frame run a restore routine and draw again, and a failed restore
 * drops the frame unpresented. FPresents counts the frames presented.
 */
#include "client/display/Render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "DisplayTestSupport.h"
#include "world/MapLoader.h"
#include "world/Presence.h"
#include "tests/support/GameContent.h"

using namespace displaytest;

namespace {

class RenderFrame : public TFrameTest {
protected:
  // The frame with nothing but the map and the three 20-column bars.
  std::vector<uint16_t> EmptyFrame() {
    // A fresh default world, so W stays as the test set it.
    auto world = std::make_unique<TWorld>();
    Render(D, *world);
    return D.FDDSPrimary->FPixels;
  }
};

// CellLeft and CellTop are the top-left of the expected 60x60 cell on the warrior sheet.
struct TPlayerCase {
  uint8_t Dir, Firing, Step, Team;
  int32_t CellLeft, CellTop;
};

// The cases give the layout: the column is 60 times the direction (down 0, up 1, right 2, left 3)
// plus 240 when firing, and the row is 60 times the step plus 121 for team 1. So firing left, step
// 1, team 1 gives (180 + 240, 60 + 121) = (420, 181), and DirNone faces right for team 0 and left
// for team 1.
TEST_F(RenderFrame, PlayerCellFollowsDirFiringStepAndTeam) {
  const TPlayerCase cases[] = {
      {DirDown, 0, 0, 0, 0, 0},     {DirUp, 0, 1, 0, 60, 60},    {DirRight, 0, 0, 1, 120, 121},
      {DirLeft, 0, 1, 1, 180, 181}, {DirDown, 1, 0, 0, 240, 0},  {DirLeft, 1, 1, 1, 420, 181},
      // No arrow pressed yet (an older client's player): facing the field from its base.
      {DirNone, 0, 0, 0, 120, 0},   {DirNone, 1, 1, 1, 420, 181},
  };
  for (const TPlayerCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "dir " << int(c.Dir) << " firing " << int(c.Firing) << " step "
                                      << int(c.Step) << " team " << int(c.Team));
    W.Players[4] = TPlayerState{100, 200, c.Dir, c.Step, c.Team, c.Firing, 50};
    Frame();
    EXPECT_TRUE(CellAloneAt(100, 200, *D.FDDSWarior, {c.CellLeft, c.CellTop, c.CellLeft + 60, c.CellTop + 60}));
  }
}

TEST_F(RenderFrame, APlayerGoneSilentIsNotDrawnUntilItsNextLine) {
  W.Players[4] = TPlayerState{100, 200, DirDown, 0, 0, 0, 50};
  const TRect cell{0, 0, 60, 60};
  // Heard now: SilenceTicks - 1 ticks later the player is still drawn, one tick more and the frame
  // matches an empty one, and a new line draws it again.
  HeardFrom(W, 4);
  W.FTick += SilenceTicks - 1;
  Frame();
  EXPECT_TRUE(CellAloneAt(100, 200, *D.FDDSWarior, cell));
  W.FTick += 1;
  EXPECT_EQ(Frame(), EmptyFrame());
  HeardFrom(W, 4);
  Frame();
  EXPECT_TRUE(CellAloneAt(100, 200, *D.FDDSWarior, cell));
}

// Every shipped map, all slots and 500 bullets, while animation frames flip, the map sheet is
// remade and player 1 moves: the frame with FScene enabled must equal the one with it off.
TEST_F(RenderFrame, TheKeptSceneGivesTheFramesThatDrawingEveryLayerGives) {
  for (const std::string& name : content::ShippedMaps()) {
    SCOPED_TRACE(name);
    LoadMap(W, content::MapsDir() / name);
    for (int p = 1; p <= MaxSlot; ++p)
      W.Players[p] = TPlayerState{70 * (p - 1), 45 * p, static_cast<uint8_t>(1 + p % 4), 0, static_cast<uint8_t>(p % 2), 0, 100};
    for (int i = 1; i <= 500; ++i) W.Bullets[i] = TBullet{(i * 37) % 790, (i * 53) % 590, static_cast<uint16_t>(i % 2), static_cast<uint16_t>(1 + i % 4), 0, 1};
    for (int frame = 0; frame < 12; ++frame) {
      // The tile frame flips at frames 4 and 9, the bullet frame on every frame.
      if (frame % 5 == 4) W.FTileFrame ^= 1;
      W.FBulletFrame ^= 1;
      // The kept frames must follow the new map sheet too.
      if (frame == 7) MakeSheet(D.FDDSMap, ScreenWidth, ScreenHeight, 6 + frame);  // a map loads
      W.Players[1].X = 10 * frame;
      D.FScene.Enabled = true;
      const std::vector<uint16_t> kept = Frame();
      D.FScene.Enabled = false;
      ASSERT_EQ(kept, Frame()) << "frame " << frame;
    }
    D.FScene.Enabled = true;
  }
}

// Cells are 10 columns per direction in the players' order; rows are 10 per bullet frame plus 21
// for team 1, whose cells are 9 rows high. Right, team 1, frame 1 gives (20, 31).
TEST_F(RenderFrame, BulletCellFollowsDirTeamAndFrame) {
  struct TCase {
    uint16_t Dir, Team;
    uint8_t Frame;
    TRect Cell;
  } cases[] = {
      {DirDown, 0, 0, {0, 0, 10, 10}},    {DirLeft, 0, 1, {30, 10, 40, 20}},
      {DirUp, 1, 0, {10, 21, 20, 30}},    {DirRight, 1, 1, {20, 31, 30, 40}},  // team 1: 9 rows
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "dir " << c.Dir << " team " << c.Team << " frame " << int(c.Frame));
    W.Bullets[77] = TBullet{300, 300, c.Team, c.Dir, 0, 1};
    W.FBulletFrame = c.Frame;
    Frame();
    EXPECT_TRUE(CellAloneAt(300, 300, *D.FDDSBullet, c.Cell));
  }
}

// Objects are indexed [row][column] and placed at ((column - 1) * 20, (row - 1) * 20), here (80,
// 40). The 40x40 cell starts at sheet column ((value - 1) * 2 + frame) * 40 = (3 * 2 + 1) * 40 =
// 280.
TEST_F(RenderFrame, ObjectCellFollowsValueAndFrameAtItsTile) {
  W.FObjects[3][5] = 4;
  W.FTileFrame = 1;
  Frame();
  EXPECT_TRUE(CellAloneAt(80, 40, *D.FDDSAnim, {280, 0, 320, 40}));
}

// Ammunition is drawn at (650, 0) from sheet rows 10..20, health at (650, 11) from rows 0..10 and
// money at (650, 21) from rows 20..30, each value + 20 columns wide.
TEST_F(RenderFrame, BarsAreValuePlusTwentyColumnsWideAndAnOverlongBarIsNotDrawn) {
  W.FMySlot = 2;
  W.Players[2].Health = 0;  // dead: not drawn as a player, yet the bar keeps 20 columns
  for (int32_t value : {0, 30, 100, 101, -21}) {
    SCOPED_TRACE(value);
    W.FAmmo = static_cast<uint16_t>(std::max(value, 0));
    W.FMoney = value;
    Frame();
    EXPECT_TRUE(CellAt(650, 11, *D.FDDSGauge, {0, 0, 20, 10}));  // health
    EXPECT_EQ(Screen(670, 15), MapAt(670, 15));
    EXPECT_EQ(Screen(650, 10), MapAt(650, 10));  // the row between ammunition and health
    EXPECT_EQ(Screen(650, 31), MapAt(650, 31));
    // For -21 the width is -1; ammunition was clamped to 0 because it is unsigned, so only money
    // is checked there.
    const int32_t width = value + 20;
    if (value >= 0 && value <= 100) {
      EXPECT_TRUE(CellAt(650, 0, *D.FDDSGauge, {0, 10, width, 20}));
      EXPECT_TRUE(CellAt(650, 21, *D.FDDSGauge, {0, 20, width, 30}));
      EXPECT_EQ(Screen(650 + width, 5), MapAt(650 + width, 5));
    } else if (value > 100) {
      EXPECT_TRUE(CellAt(650, 0, *D.FDDSMap, {650, 0, 770, 10}));  // only the map
      EXPECT_TRUE(CellAt(650, 21, *D.FDDSMap, {650, 21, 770, 31}));
    } else {
      EXPECT_TRUE(CellAt(650, 21, *D.FDDSMap, {650, 21, 770, 31}));  // money -21: nothing
    }
  }
}

// Each case: what one element does to an otherwise empty frame. Not drawn
// means no pixel changes at all: never a partial copy.
TEST_F(RenderFrame, ElementsOffTheScreenOrOffTheirSheetAreNotDrawnAtAll) {
  // Limits follow the cell sizes: a 60x60 player fits up to (740, 540), a 10x10 bullet up to (790,
  // 590), a 9-row team-1 bullet up to Y 591, and objects take rows 0..29 and columns 0..39.
  const std::vector<uint16_t> empty = EmptyFrame();
  struct TCase {
    const char* What;
    // Captureless lambdas convert to this plain function pointer.
    void (*Place)(TWorld&);
    bool Drawn;
  } cases[] = {
      {"player at X 740", [](TWorld& w) { w.Players[1] = {740, 540, DirDown, 0, 0, 0, 1}; }, true},
      {"player at X 741", [](TWorld& w) { w.Players[1] = {741, 100, DirDown, 0, 0, 0, 1}; }, false},
      {"player at Y 541", [](TWorld& w) { w.Players[1] = {100, 541, DirDown, 0, 0, 0, 1}; }, false},
      {"player at X -1", [](TWorld& w) { w.Players[1] = {-1, 100, DirDown, 0, 0, 0, 1}; }, false},
      {"player with dir 0, facing the field", [](TWorld& w) { w.Players[1] = {100, 100, DirNone, 0, 0, 0, 1}; }, true},
      {"player of team 2", [](TWorld& w) { w.Players[1] = {100, 100, DirDown, 0, 2, 0, 1}; }, false},
      {"player firing 2", [](TWorld& w) { w.Players[1] = {100, 100, DirDown, 0, 0, 2, 1}; }, false},
      {"dead player", [](TWorld& w) { w.Players[1] = {100, 100, DirDown, 0, 0, 0, 0}; }, false},
      {"player at INT32_MAX", [](TWorld& w) { w.Players[1] = {INT32_MAX, 0, DirDown, 0, 0, 0, 1}; }, false},
      {"bullet at X 790", [](TWorld& w) { w.Bullets[1] = {790, 590, 0, DirDown, 0, 1}; }, true},
      {"bullet at X 791", [](TWorld& w) { w.Bullets[1] = {791, 100, 0, DirDown, 0, 1}; }, false},
      {"team-0 bullet at Y 591", [](TWorld& w) { w.Bullets[1] = {100, 591, 0, DirDown, 0, 1}; }, false},
      {"team-1 bullet at Y 591", [](TWorld& w) { w.Bullets[1] = {100, 591, 1, DirDown, 0, 1}; }, true},
      {"team-1 bullet at Y 592", [](TWorld& w) { w.Bullets[1] = {100, 592, 1, DirDown, 0, 1}; }, false},
      {"bullet with dir 0", [](TWorld& w) { w.Bullets[1] = {100, 100, 0, DirNone, 0, 1}; }, false},
      {"free bullet", [](TWorld& w) { w.Bullets[1] = {100, 100, 0, DirDown, 1, 1}; }, false},
      {"object in row 29 column 39", [](TWorld& w) { w.FObjects[29][39] = 1; }, true},
      {"object in column 40", [](TWorld& w) { w.FObjects[5][40] = 1; }, false},
      {"object in row 30", [](TWorld& w) { w.FObjects[30][5] = 1; }, false},
      {"object value 6", [](TWorld& w) { w.FObjects[5][5] = 6; }, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    // Each case draws a fresh world, so only its one element can differ from the empty frame.
    auto world = std::make_unique<TWorld>();
    c.Place(*world);
    Render(D, *world);
    EXPECT_EQ(D.FDDSPrimary->FPixels != empty, c.Drawn);
  }
}

// Each sample point lies where two layers overlap, so its colour names the one on top; the sheet
// offset is the screen point minus the element's place plus its cell origin.
TEST_F(RenderFrame, LayersStackMapObjectsBulletsBarsPlayers) {
  // An object at (640, 0) under the bars; a bullet across the bars' left
  // edge; a player over the ammunition bar.
  W.FObjects[1][33] = 1;
  W.Bullets[10] = TBullet{641, 5, 0, DirDown, 0, 1};
  W.Players[3] = TPlayerState{655, 0, DirDown, 0, 0, 0, 100};
  // Within layers: higher slots and later tiles on top.
  W.Bullets[20] = TBullet{300, 300, 0, DirDown, 0, 1};
  W.Bullets[21] = TBullet{300, 300, 0, DirUp, 0, 1};
  W.Players[5] = TPlayerState{100, 300, DirDown, 0, 0, 0, 100};
  W.Players[6] = TPlayerState{100, 300, DirUp, 0, 0, 0, 100};
  W.FObjects[10][1] = 2;
  W.FObjects[10][2] = 3;
  W.FObjects[11][1] = 4;
  Frame();

  // Picks a visible pixel: the top layer's own colour, not its cyan.
  const auto top = [](const TSurface& sheet, int x, int y) {
    EXPECT_NE(sheet.At(x, y), Cyan565) << "pick another pixel";
    return sheet.At(x, y);
  };
  EXPECT_EQ(Screen(645, 35), top(*D.FDDSAnim, 5, 35));        // object over map
  EXPECT_EQ(Screen(643, 7), top(*D.FDDSBullet, 2, 2));        // bullet over object
  EXPECT_EQ(Screen(650, 7), top(*D.FDDSGauge, 0, 17));        // ammunition bar over bullet
  EXPECT_EQ(Screen(657, 3), top(*D.FDDSWarior, 2, 3));        // player over bar
  // Bullet 21 faces up, sheet column 10, so screen (303, 302) reads sheet (13, 2).
  EXPECT_EQ(Screen(303, 302), top(*D.FDDSBullet, 13, 2));     // bullet 21 over bullet 20
  EXPECT_EQ(Screen(104, 302), top(*D.FDDSWarior, 64, 2));     // player 6 over player 5
  EXPECT_EQ(Screen(25, 185), top(*D.FDDSAnim, 165, 5));       // column 2 over column 1
  EXPECT_EQ(Screen(25, 205), top(*D.FDDSAnim, 265, 5));       // row 11 over row 10
}

TEST_F(RenderFrame, AbsentSheetsDrawNothingAndTheRestOfTheFrameIsDrawn) {
  D.FDDSMap.reset();
  D.FDDSWarior.reset();
  W.Players[1] = TPlayerState{100, 100, DirDown, 0, 0, 0, 100};
  W.Bullets[1] = TBullet{300, 300, 0, DirDown, 0, 1};
  Frame();
  // With no map sheet the background stays black, and with no warrior sheet the player is left
  // out; the frame is still presented once.
  EXPECT_EQ(Screen(130, 130), 0);  // black where the map and the player would be
  EXPECT_EQ(Screen(303, 302), D.FDDSBullet->At(3, 2));
  EXPECT_EQ(Screen(651, 1), D.FDDSGauge->At(1, 11));
  EXPECT_EQ(FPresents, 1);
}

TEST_F(RenderFrame, WithoutBackBufferNothingIsPresented) {
  // Without a back buffer neither Render nor RenderShow1 touches the primary or presents.
  D.FDDSBack.reset();
  FillSurface(D.FDDSPrimary.get(), 0x1234);
  Frame();
  RenderShow1(D);
  EXPECT_EQ(Screen(0, 0), 0x1234);
  EXPECT_EQ(FPresents, 0);
}

// ---- The lost-surface rule ----

class LostSurface : public RenderFrame {
protected:
  // One element in each layer; the full frame is recorded as the reference, then the present count
  // is cleared.
  LostSurface() {
    W.FObjects[2][2] = 1;
    W.Bullets[1] = TBullet{300, 300, 0, DirDown, 0, 1};
    W.Players[1] = TPlayerState{100, 100, DirDown, 0, 0, 0, 100};
    FWhole = Frame();
    FPresents = 0;
  }
  std::vector<uint16_t> FWhole;  // the frame with every layer, nothing lost
};

// Each surface in turn is marked lost over a primary painted 0x1234. The frame must run one whole
// RestoreAll, raising every count by one, clear the mark and still draw the full frame, so the
// seven cases give seven presents.
TEST_F(LostSurface, EachLostSurfaceIsRestoredAndItsCallRepeated) {
  const struct {
    const char* Name;
    std::unique_ptr<TSurface>* Field;
  } cases[] = {{"back", &D.FDDSBack},     {"map", &D.FDDSMap},       {"anim", &D.FDDSAnim},
               {"bullet", &D.FDDSBullet}, {"gauge", &D.FDDSGauge},   {"warior", &D.FDDSWarior},
               {"primary", &D.FDDSPrimary}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<TSurface>* field = c.Field;
    FillSurface(D.FDDSPrimary.get(), 0x1234);
    (*field)->FLost = true;
    std::vector<int> restoresBefore;
    for (const auto& other : cases) restoresBefore.push_back((*other.Field)->FRestoreCount);
    Frame();
    EXPECT_FALSE((*field)->FLost);
    // One whole RestoreAll, whichever surface was lost.
    for (size_t i = 0; i < std::size(cases); ++i)
      EXPECT_EQ((*cases[i].Field)->FRestoreCount, restoresBefore[i] + 1) << cases[i].Name;
    EXPECT_EQ(D.FDDSPrimary->FPixels, FWhole);
  }
  EXPECT_EQ(FPresents, 7);
}

// RestoreAll goes primary, bullet, gauge, warrior, anim, map, back; the gauge failure leaves the
// primary at 0x1234 with no present, and once the gauge restores the next frame is whole.
TEST_F(LostSurface, FailedRestoreDropsTheFrameAndTheNextFrameDrawsAgain) {
  FillSurface(D.FDDSPrimary.get(), 0x1234);
  D.FDDSWarior->FLost = true;     // players are drawn last: all else is already on the back buffer
  D.FDDSGauge->FRestoreFails = true;
  Frame();
  EXPECT_EQ(Screen(400, 400), 0x1234);
  EXPECT_EQ(FPresents, 0);
  // RestoreAll stops at the gauge sheet: primary, bullet, gauge, then no more.
  EXPECT_EQ(D.FDDSPrimary->FRestoreCount, 1);
  EXPECT_EQ(D.FDDSBullet->FRestoreCount, 1);
  EXPECT_EQ(D.FDDSGauge->FRestoreCount, 1);
  EXPECT_EQ(D.FDDSWarior->FRestoreCount, 0);
  EXPECT_EQ(D.FDDSBack->FRestoreCount, 0);

  D.FDDSGauge->FRestoreFails = false;
  Frame();
  EXPECT_EQ(D.FDDSPrimary->FPixels, FWhole);
  EXPECT_EQ(FPresents, 1);

  // The present itself lost for good: the window is not told of a frame.
  D.FDDSPrimary->FLost = true;
  // A primary that is lost and cannot be restored also gives no present.
  D.FDDSPrimary->FRestoreFails = true;
  Frame();
  EXPECT_EQ(FPresents, 1);
}

// For each routine and each position, fresh surfaces are made and that one fails: the routine
// returns Failed, surfaces up to and including it are restored once, and later ones are not
// restored. With every surface absent the routine returns Ok.
TEST(RestoreRoutines, RestoreInTheirOrderStopAtTheFirstFailureAndSkipAbsentSurfaces) {
  TDisplay d;
  struct TRoutine {
    TDDResult (TDisplay::*Restore)();
    std::vector<std::unique_ptr<TSurface>*> Order;
  } routines[] = {
      {&TDisplay::RestoreAll,
       {&d.FDDSPrimary, &d.FDDSBullet, &d.FDDSGauge, &d.FDDSWarior, &d.FDDSAnim, &d.FDDSMap, &d.FDDSBack}},
      {&TDisplay::RestoreShow1, {&d.FDDSPrimary, &d.FDDSShow1, &d.FDDSBack}},
      {&TDisplay::RestoreShow2, {&d.FDDSPrimary, &d.FDDSShow2, &d.FDDSBack}},
  };
  for (const TRoutine& routine : routines) {
    for (size_t failing = 0; failing < routine.Order.size(); ++failing) {
      // &routine - routines is the routine's index in the array.
      SCOPED_TRACE(::testing::Message() << "routine " << &routine - routines << ", failing " << failing);
      // The expected counts of 1 and 0 need every surface made anew each round.
      for (auto* field : routine.Order) d.CreateSurface(*field, 4, 4);
      (*routine.Order[failing])->FRestoreFails = true;
      EXPECT_EQ((d.*routine.Restore)(), TDDResult::Failed);
      for (size_t i = 0; i < routine.Order.size(); ++i)
        EXPECT_EQ((*routine.Order[i])->FRestoreCount, i <= failing ? 1 : 0) << "surface " << i;
    }
    for (auto* field : routine.Order) field->reset();
    EXPECT_EQ((d.*routine.Restore)(), TDDResult::Ok);
  }
}

// ---- Title pictures ----

TEST_F(RenderFrame, TitlePictureIsPresentedUnderItsOwnRestoreRoutine) {
  // A lost title picture is restored by RestoreShow1 alone, then copied whole to the primary and
  // presented.
  MakeSheet(D.FDDSShow1, 800, 600, 6);
  D.FDDSShow1->FLost = true;
  RenderShow1(D);
  EXPECT_EQ(D.FDDSPrimary->FPixels, D.FDDSShow1->FPixels);
  EXPECT_EQ(D.FDDSShow1->FRestoreCount, 1);
  EXPECT_EQ(D.FDDSWarior->FRestoreCount, 0);  // not RestoreAll
  EXPECT_EQ(FPresents, 1);

  // No title picture 2: black. Its restore failing: nothing presented.
  RenderShow2(D);
  EXPECT_TRUE(std::all_of(D.FDDSPrimary->FPixels.begin(), D.FDDSPrimary->FPixels.end(),
                          [](uint16_t p) { return p == 0; }));
  EXPECT_EQ(FPresents, 2);
  FillSurface(D.FDDSPrimary.get(), 0x1234);
  // A back buffer that stays lost leaves the primary at 0x1234 and presents nothing.
  D.FDDSBack->FLost = true;
  D.FDDSBack->FRestoreFails = true;
  RenderShow1(D);
  EXPECT_EQ(Screen(10, 10), 0x1234);
  EXPECT_EQ(FPresents, 2);
}

}  // namespace
