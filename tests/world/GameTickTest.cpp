/*
 * Drives the local player's record through GameTick and checks what each tick does: falling onto
 * solid pixels or the screen bottom, walking against walls and screen edges, climbing ladders,
 * jumping and firing. Maps come from TMapBuilder, whose rows and columns are each 20 pixels, or
 * from grids filled directly. The feet sit 60 below y, so a player rests at 520 on a solid row 30
 * (y 580..599) and at 540 on the screen bottom at 600. GameTick returns a TStateLine holding the
 * values for that tick, which tests compare with the record. Spread is predicted by drawing from a
 * copy of W.FSpread before the tick.
 */
#include "world/GameTick.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WorldTestSupport.h"
#include "world/Bullets.h"
#include "world/PlayerInput.h"
#include "world/MapLoader.h"

using namespace worldtest;

namespace {

// Tests that need several fresh worlds build their own with make_unique and set FMySlot and the
// record by hand.
class Movement : public TWorldTest {
protected:
  TPlayerState& Me() { return W.LocalPlayer(); }
  // Ticks n times, returning y after each.
  std::vector<int32_t> TickYs(int n) {
    std::vector<int32_t> ys;
    for (int i = 0; i < n; ++i) ys.push_back(GameTick(W, W.FHeld).Y);
    return ys;
  }
  // Open air everywhere and no ladders.
  void OpenField() { FillAll(W.FPassable, 1); }
};

// A standing player's y on a map whose row 30 is solid.
constexpr int32_t GroundY = 520;

// Row 30 is solid over passable '1' cells, giving the floor at y 580 that GroundY stands on.
TMapBuilder Ground() { return TMapBuilder('1').Rows(30, 30, '5'); }

} // namespace

TEST_F(Movement, FallsUntilTheFeetReachSolidGroundOrTheScreenBottom) {
  struct TCase {
    const char* Name;
    TMapBuilder Map;
    int32_t RestY;
  };
  // Solid row 20 starts at y 380, so the feet (y + 60) stop there with y at 320. With no solid
  // row, the screen bottom at 600 stops them at 540.
  const TCase cases[] = {
      {"solid bottom row", Ground(), 520},
      {"solid row 20 (y 380..399)", TMapBuilder('1').Rows(20, 20, '9'), 320},
      {"passable bottom row", TMapBuilder('1'), 540},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto world = std::make_unique<TWorld>();
    TWorld& w = *world;
    LoadMap(w, c.Map.Lines());
    w.FMySlot = 1;
    w.Players[1] = TPlayerState{100, 100, DirNone, 0, 0, 0, 100};
    // From y 100 the player drops 10 per tick and is flagged as falling on every tick, up to and
    // including the one that lands on RestY.
    for (int32_t y = 110; y <= c.RestY; y += 10) {
      GameTick(w, w.FHeld);
      ASSERT_EQ(w.Players[1].Y, y);
      ASSERT_EQ(w.FFalling, 1);
    }
    // Once at rest, further ticks neither move the player nor set the falling flag.
    for (int i = 0; i < 3; ++i) {
      GameTick(w, w.FHeld);
      EXPECT_EQ(w.Players[1].Y, c.RestY);
      EXPECT_EQ(w.FFalling, 0);
    }
    EXPECT_EQ(w.Players[1].X, 100);
    EXPECT_EQ(w.Players[1].Step, 0);
  }
}

// From x 200 the player reaches 320 after 12 ticks, its 60-wide sprite ending at 379 beside the
// wall at 380. The remaining ticks push against the wall without moving it.
TEST_F(Movement, WalksTenPixelsPerTickUpToWallsAndTheScreenEdges) {
  // Solid columns 5 (x 80..99) and 20 (x 380..399) stand on the floor.
  LoadMap(W, Ground().Block(1, 5, 29, 5, '5').Block(1, 20, 29, 20, '5').Lines());
  MakeLocal(1, 200, GroundY);
  W.FHeld.Right = 1;
  EXPECT_EQ(GameTick(W, W.FHeld).X, 210);
  for (int i = 0; i < 20; ++i) GameTick(W, W.FHeld);
  EXPECT_EQ(Me().X, 320);  // sprite 320..379, touching the wall
  EXPECT_EQ(Me().Dir, DirRight);

  W.FHeld.Right = 0;
  W.FHeld.Left = 1;
  // Forty ticks left from 320 stop at 100, the first x clear of the wall whose last column is 99.
  for (int i = 0; i < 40; ++i) GameTick(W, W.FHeld);
  EXPECT_EQ(Me().X, 100);  // sprite 100..159, touching the wall's right side
  EXPECT_EQ(Me().Dir, DirLeft);
  EXPECT_EQ(Me().Y, GroundY);

  // The screen's right edge holds even where the grid is open.
  auto open = std::make_unique<TWorld>();
  FillAll(open->FPassable, 1);
  open->FMySlot = 1;
  open->Players[1] = TPlayerState{700, 540, DirNone, 0, 0, 0, 100};
  open->FHeld.Right = 1;
  const int32_t xs[] = {710, 720, 730, 730};
  // x 730 is as far right as the player can go, and x 0 as far left.
  for (int32_t x : xs) EXPECT_EQ(GameTick(*open, open->FHeld).X, x);
  open->FHeld.Right = 0;
  open->FHeld.Left = 1;
  open->Players[1].X = 20;
  const int32_t leftXs[] = {10, 0, 0};
  for (int32_t x : leftXs) EXPECT_EQ(GameTick(*open, open->FHeld).X, x);
}

// Step flips once per held key, so it ends as the parity of the keys held: 'DUR' gives 1 and 'RL'
// gives 0. Keys are handled as down, up, right, left, so the last facing key held sets Dir, and
// fire sets none. From x 730, 'RL' first fails to move right past the edge, then moves left to
// 720.
TEST_F(Movement, EveryHeldKeyTogglesTheStepOnceEvenWhenBlocked) {
  struct TCase {
    const char* Keys;  // D down, U up, R right, L left, F fire
    int32_t StartX;
    uint8_t Step, Dir;
    int32_t X, Y;
  };
  const TCase cases[] = {
      {"", 300, 0, DirNone, 300, 540},
      {"R", 300, 1, DirRight, 310, 540},
      {"L", 300, 1, DirLeft, 290, 540},
      {"D", 300, 1, DirDown, 300, 540},
      {"U", 300, 1, DirUp, 300, 540},
      {"F", 300, 1, DirNone, 300, 540},
      {"RL", 300, 0, DirLeft, 300, 540},
      {"DU", 300, 0, DirUp, 300, 540},
      {"FR", 300, 0, DirRight, 310, 540},
      {"DUR", 300, 1, DirRight, 310, 540},
      {"DURLF", 300, 1, DirLeft, 300, 540},
      {"R", 730, 1, DirRight, 730, 540},
      {"RL", 730, 0, DirLeft, 720, 540},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string("keys '") + c.Keys + "' from x " + std::to_string(c.StartX));
    auto world = std::make_unique<TWorld>();
    TWorld& w = *world;
    FillAll(w.FPassable, 1);  // standing on the screen bottom, no ladders
    w.FMySlot = 1;
    w.Players[1] = TPlayerState{c.StartX, 540, DirNone, 0, 0, 0, 100};
    const std::string keys = c.Keys;
    w.FHeld.Down = keys.find('D') != std::string::npos;
    w.FHeld.Up = keys.find('U') != std::string::npos;
    w.FHeld.Right = keys.find('R') != std::string::npos;
    w.FHeld.Left = keys.find('L') != std::string::npos;
    w.FHeld.Fire = keys.find('F') != std::string::npos;  // no ammunition
    const TStateLine line = GameTick(w, w.FHeld);
    EXPECT_EQ(w.Players[1].Step, c.Step);
    EXPECT_EQ(w.Players[1].Dir, c.Dir);
    EXPECT_EQ(w.Players[1].X, c.X);
    EXPECT_EQ(w.Players[1].Y, c.Y);
    EXPECT_EQ(line.Step, c.Step);
    EXPECT_EQ(line.Dir, c.Dir);
  }
}

// The player at (100, 300) has its feet on row 360. A ladder pixel at offset 10, 30 or 50 keeps it
// from falling and lets Down climb 10. One at 0, 30 or 60 lets Up climb 10, but only if the player
// is not falling, so at 0 and 60 an open floor makes it fall instead. The solid pixel at (130,
// 370), ten below the feet, stops both falling and Down, which leaves Up the only key that moves
// the player.
TEST_F(Movement, LadderProbesDecideFallingAndClimbing) {
  // One ladder pixel on the feet row at x + Offset; the floor below is open
  // or closed by one solid pixel.
  struct TCase {
    int Offset;
    int32_t NoKeyY, DownY, UpOpenY, UpClosedY;
    bool FallsWhenOpen;
  };
  const TCase cases[] = {
      // under = {10, 30, 50}, wide = {0, 30, 60}
      {0, 310, 310, 310, 290, true},
      {10, 300, 310, 300, 300, false},
      {20, 310, 310, 310, 300, true},
      {30, 300, 310, 290, 290, false},
      {50, 300, 310, 300, 300, false},
      {60, 310, 310, 310, 290, true},
  };
  enum TKey { None, Down, Up };
  for (const TCase& c : cases) {
    for (bool floorClosed : {false, true}) {
      for (TKey key : {None, Down, Up}) {
        SCOPED_TRACE("offset " + std::to_string(c.Offset) + (floorClosed ? " floor closed" : " floor open") +
                     " key " + std::to_string(key));
        auto world = std::make_unique<TWorld>();
        TWorld& w = *world;
        FillAll(w.FPassable, 1);
        if (floorClosed) SetPixel(w.FPassable, 370, 130, 0);
        SetPixel(w.FLadder, 360, 100 + c.Offset, 1);
        w.FMySlot = 1;
        w.Players[1] = TPlayerState{100, 300, DirNone, 0, 0, 0, 100};
        w.FHeld.Down = key == Down;
        w.FHeld.Up = key == Up;
        GameTick(w, w.FHeld);

        int32_t y;
        // A fall is expected only with an open floor and a ladder pixel at an offset the fall test
        // ignores.
        bool fell = !floorClosed && c.FallsWhenOpen;
        if (floorClosed) y = key == Up ? c.UpClosedY : 300;
        else y = key == None ? c.NoKeyY : key == Down ? c.DownY : c.UpOpenY;
        EXPECT_EQ(w.Players[1].Y, y);
        EXPECT_EQ(w.FFalling, fell ? 1 : 0);
        // A player who fell does not even turn up in that tick.
        const uint8_t dir = key == Down ? DirDown : key == Up && !fell ? DirUp : DirNone;
        EXPECT_EQ(w.Players[1].Dir, dir);
      }
    }
  }
}

TEST_F(Movement, ClimbsALadderDownToTheFloorAndUpToItsTop) {
  // Ladder cells in columns 6..8 (x 100..159), rows 10..29 (y 180..579).
  LoadMap(W, Ground().Block(10, 6, 29, 8, '0').Lines());
  MakeLocal(1, 100, 120);  // feet on the ladder's top row, open air below
  // Feet on the ladder's top row count as support, so the player does not fall.
  for (int i = 0; i < 3; ++i) GameTick(W, W.FHeld);
  EXPECT_EQ(Me().Y, 120);

  W.FHeld.Down = 1;
  for (int i = 0; i < 40; ++i) {
    GameTick(W, W.FHeld);
    ASSERT_EQ(Me().Y, 130 + 10 * i);
  }
  // After 40 steps the feet are on the floor at 580. Another Down leaves y at 520 but still faces
  // down.
  EXPECT_EQ(GameTick(W, W.FHeld).Y, 520);
  EXPECT_EQ(Me().Dir, DirDown);

  W.FHeld.Down = 0;
  W.FHeld.Up = 1;
  // Up climbs 10 a tick from 520 back to 120, with the feet on the ladder's top row at 180.
  for (int i = 0; i < 40; ++i) {
    GameTick(W, W.FHeld);
    ASSERT_EQ(Me().Y, 510 - 10 * i);
  }
  // Above the top the feet leave the ladder: one step up, then it falls back.
  EXPECT_EQ(GameTick(W, W.FHeld).Y, 110);
  EXPECT_EQ(GameTick(W, W.FHeld).Y, 120);
  EXPECT_EQ(W.FFalling, 1);
  // Up then climbs again from 120, so holding Up makes the player bob between 110 and 120.
  EXPECT_EQ(GameTick(W, W.FHeld).Y, 110);
}

// FJumpStep counts 1..4 while rising. On the hang tick both the jumping and falling flags are
// clear, and falling is flagged on the four ticks down to 520.
TEST_F(Movement, JumpRisesFourTicksThenHangsOneTickWithoutGravity) {
  LoadMap(W, Ground().Lines());
  MakeLocal(1, 100, GroundY);
  // The jump starts only because the player is standing; the rise begins on the next tick.
  TakeInput(W, WithJump(W));
  ASSERT_EQ(W.FJumping, 1);

  const std::vector<int32_t> ys = {510, 500, 490, 480, 480, 490, 500, 510, 520, 520};
  const std::vector<uint8_t> steps = {1, 2, 3, 4, 0, 0, 0, 0, 0, 0};
  const std::vector<uint8_t> falling = {0, 0, 0, 0, 0, 1, 1, 1, 1, 0};
  for (size_t i = 0; i < ys.size(); ++i) {
    SCOPED_TRACE("tick " + std::to_string(i + 1));
    EXPECT_EQ(GameTick(W, W.FHeld).Y, ys[i]);
    EXPECT_EQ(W.FJumpStep, steps[i]);
    EXPECT_EQ(W.FJumping, i < 4 ? 1 : 0);
    EXPECT_EQ(W.FFalling, falling[i]);
  }
  EXPECT_EQ(Me().Step, 0);  // a jump alone does not animate
}

TEST_F(Movement, JumpUnderALowCeilingStopsRisingButLastsFiveTicks) {
  // Row 25 (y 480..499) solid: only row 480 of it is passable.
  LoadMap(W, Ground().Rows(25, 25, '5').Lines());
  MakeLocal(1, 100, GroundY);
  TakeInput(W, WithJump(W));
  // After two ticks the rise stops at 500, because a step to 490 would enter row 25's solid
  // pixels. The two remaining rising ticks and the hang still pass before the fall to 520.
  EXPECT_EQ(TickYs(7), (std::vector<int32_t>{510, 500, 500, 500, 500, 510, 520}));
}

TEST_F(Movement, HeldSpaceJumpsAgainOnceStandingAgain) {
  LoadMap(W, Ground().Lines());
  MakeLocal(1, 100, GroundY);
  std::vector<int32_t> ys;
  for (int i = 0; i < 12; ++i) {
    TakeInput(W, WithJump(W));  // auto-repeat before every tick
    ys.push_back(GameTick(W, W.FHeld).Y);
  }
  // Only the jump taken while standing at 520, before the tenth tick, starts a new rise. Those
  // taken mid-jump or mid-fall change nothing.
  EXPECT_EQ(ys, (std::vector<int32_t>{510, 500, 490, 480, 480, 490, 500, 510, 520, 510, 500, 490}));
}

// The bullet starts from the record as it was before this tick's move: facing left from (300, 200)
// gives x 300 - 12 = 288 and y 200 + 20 + s. In the same tick the player turns right, walks to 310
// and falls to 210.
TEST_F(Movement, FiringUsesThePositionAndFacingOfTheTickStart) {
  OpenField();
  MakeLocal(3, 300, 200, DirLeft);
  Me().Team = 1;
  W.FTeam = TeamTerrorists;  // the bullet takes the record's team
  W.FAmmo = 5;
  W.FHeld.Fire = 1;
  W.FHeld.Right = 1;
  TSpreadRandom spread = W.FSpread;
  const int32_t s = DrawSpread(spread);

  const TStateLine line = GameTick(W, W.FHeld);
  const TBullet& b = W.Bullets[1];
  EXPECT_EQ(b.Free, 0);
  EXPECT_EQ(b.X, 288);
  EXPECT_EQ(b.Y, 220 + s);
  EXPECT_EQ(b.Dir, DirLeft);
  EXPECT_EQ(b.Team, 1);
  EXPECT_EQ(b.Owner, 3);
  EXPECT_EQ(W.Bullets[2].Free, 1);
  EXPECT_EQ(W.FAmmo, 4);
  EXPECT_EQ(Me().Firing, 1);
  EXPECT_EQ(line.Firing, 1);
  EXPECT_EQ(Me().X, 310);
  EXPECT_EQ(Me().Y, 210);
  EXPECT_EQ(Me().Dir, DirRight);
  // Fire and Right each toggle Step, so two keys leave it at 0.
  EXPECT_EQ(Me().Step, 0);
}

// With 2 rounds, the first two ticks fire into slots 1 and 2 and draw the spread twice. The last
// two ticks find no ammunition, so they neither draw nor fill slot 3, and Firing stays 1.
TEST_F(Movement, FiringStopsWithTheAmmunitionButKeepsTheFiringFlag) {
  OpenField();
  MakeLocal(1, 300, 540, DirRight);
  W.FAmmo = 2;
  W.FHeld.Fire = 1;
  TSpreadRandom spread = W.FSpread;
  DrawSpread(spread);
  DrawSpread(spread);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(GameTick(W, W.FHeld).Firing, 1);
  EXPECT_EQ(W.FAmmo, 0);
  EXPECT_EQ(W.Bullets[2].Owner, 1);
  EXPECT_EQ(W.Bullets[3].Dir, 0);  // never taken
  EXPECT_EQ(W.Bullets[3].Free, 1);
  EXPECT_TRUE(SameSpreadState(W.FSpread, spread));
  EXPECT_EQ(Me().Step, 0);  // toggled by Enter on each of four ticks
}

// With no ammunition, Fire only toggles Step. Firing keeps whatever value the record already had,
// 0 or 1.
TEST_F(Movement, EnterWithoutAmmunitionFiresNothingAndKeepsFiring) {
  for (uint8_t firing : {0, 1}) {
    SCOPED_TRACE("firing " + std::to_string(firing));
    auto world = std::make_unique<TWorld>();
    TWorld& w = *world;
    FillAll(w.FPassable, 1);
    w.FMySlot = 1;
    w.Players[1] = TPlayerState{300, 540, DirRight, 0, 0, firing, 100};
    w.FHeld.Fire = 1;
    const TSpreadRandom before = w.FSpread;
    EXPECT_EQ(GameTick(w, w.FHeld).Firing, firing);
    EXPECT_EQ(w.Players[1].Firing, firing);
    EXPECT_EQ(w.Players[1].Step, 1);
    EXPECT_EQ(w.Bullets[1].Free, 1);
    EXPECT_EQ(w.FAmmo, 0);
    EXPECT_TRUE(SameSpreadState(w.FSpread, before));
  }
}

// Without a facing, the shot uses up one round and one spread value, but BulletStart gives no
// point, so no slot is filled.
TEST_F(Movement, ShotWithoutFacingCostsAmmunitionButMakesNoBullet) {
  OpenField();
  MakeLocal(1, 300, 540, DirNone);
  W.FAmmo = 10;
  W.FHeld.Fire = 1;
  TSpreadRandom spread = W.FSpread;
  DrawSpread(spread);
  EXPECT_EQ(GameTick(W, W.FHeld).Firing, 1);
  EXPECT_EQ(W.FAmmo, 9);
  for (int i = 1; i <= MaxBulletSlot; ++i) ASSERT_EQ(W.Bullets[i].Free, 1) << i;
  EXPECT_TRUE(SameSpreadState(W.FSpread, spread));
}

// Facing down from (100, 520), the bullet starts at y 520 + 72 = 592, inside solid row 30. It
// stays live in the tick that fires it and is freed without moving on the next pass.
TEST_F(Movement, DownwardShotIntoTheFloorIsFreedWhereItStarts) {
  LoadMap(W, Ground().Lines());
  MakeLocal(1, 100, GroundY, DirDown);
  W.FAmmo = 1;
  W.FHeld.Fire = 1;
  TSpreadRandom spread = W.FSpread;
  const int32_t s = DrawSpread(spread);
  GameTick(W, W.FHeld);
  ASSERT_EQ(W.Bullets[1].Free, 0);
  EXPECT_EQ(W.Bullets[1].X, 120 + s);
  EXPECT_EQ(W.Bullets[1].Y, 592);
  W.FHeld.Fire = 0;
  GameTick(W, W.FHeld);
  EXPECT_EQ(W.Bullets[1].Free, 1);
  EXPECT_EQ(W.Bullets[1].X, 120 + s);
  EXPECT_EQ(W.Bullets[1].Y, 592);
}

// The returned line carries the position, facing and step after the tick, plus the health after
// this tick's hits. Slot 5's bullet at (310, 530) lies inside the player's box and takes 5. The
// line's team is 1 here, with W.FTeam set to counter-terrorists, while the record keeps 0.
TEST_F(Movement, StateValuesCarryTheTickResultAndThisTicksHits) {
  LoadMap(W, Ground().Lines());
  MakeLocal(7, 300, GroundY, DirLeft);
  W.FTeam = TeamCounterTerrorists;
  Me().Team = 0;
  Me().Firing = 1;
  W.FHeld.Right = 1;
  // Another player's bullet already inside the local player's box.
  W.Bullets[1] = TBullet{310, 530, 1, DirLeft, 0, 5};

  const TStateLine line = GameTick(W, W.FHeld);
  EXPECT_EQ(line.Slot, 7);
  EXPECT_EQ(line.X, 310);
  EXPECT_EQ(line.Y, GroundY);
  EXPECT_EQ(line.Dir, DirRight);
  EXPECT_EQ(line.Step, 1);
  EXPECT_EQ(line.Team, 1);
  EXPECT_EQ(line.Firing, 1);
  EXPECT_EQ(line.Health, 95);
  EXPECT_EQ(Me().Health, 95);
  EXPECT_EQ(Me().Team, 0);  // the tick never writes the record's team
  EXPECT_EQ(W.Bullets[1].Free, 1);
  // The hit came from slot 5's bullet, not from local slot 7, so no money is earned.
  EXPECT_EQ(W.FMoney, 0);
  // FBulletFrame is 1 after this tick and 0 after the next.
  EXPECT_EQ(W.FBulletFrame, 1);
  GameTick(W, W.FHeld);
  EXPECT_EQ(W.FBulletFrame, 0);
}

// Health 0 stops neither the move nor the report of it.
TEST_F(Movement, DeadPlayerStillMoves) {
  OpenField();
  MakeLocal(1, 300, 540);
  Me().Health = 0;
  W.FHeld.Left = 1;
  const TStateLine line = GameTick(W, W.FHeld);
  EXPECT_EQ(line.X, 290);
  EXPECT_EQ(line.Health, 0);
}

TEST_F(Movement, BeforeTheHandshakeTheScratchRecordFiresButCannotMove) {
  // No map yet, slot 0, timers started early by a key during the titles.
  W.FHeld.Right = 1;
  W.FHeld.Fire = 1;
  // Even before any map, the half-second timer fills the scratch record's health and the
  // ammunition to 100.
  HalfSecondTick(W);
  EXPECT_EQ(W.Players[0].Health, 100);
  EXPECT_EQ(W.FAmmo, 100);

  // The first tick turns the player right, but it fires while the facing is still none, spending a
  // round and a spread value without making a bullet. That is why the spread copy is taken only
  // after this tick.
  TStateLine line = GameTick(W, W.FHeld);  // facing is still none: no bullet
  EXPECT_EQ(W.Bullets[1].Free, 1);
  TSpreadRandom spread = W.FSpread;
  const int32_t s = DrawSpread(spread);
  // Every pixel is solid, so the player stays at (0, 0). The second shot faces right and starts at
  // (0 + 72, 0 + 20 + s).
  line = GameTick(W, W.FHeld);
  EXPECT_EQ(line.Slot, 0);
  EXPECT_EQ(line.X, 0);
  EXPECT_EQ(line.Y, 0);
  EXPECT_EQ(line.Dir, DirRight);
  EXPECT_EQ(line.Firing, 1);
  EXPECT_EQ(line.Health, 100);
  EXPECT_EQ(W.FAmmo, 98);
  const TBullet& b = W.Bullets[1];
  EXPECT_EQ(b.Free, 0);
  EXPECT_EQ(b.Owner, 0);
  EXPECT_EQ(b.X, 72);
  EXPECT_EQ(b.Y, 20 + s);
  // With no map every pixel is solid: the next pass frees it in place.
  W.FHeld.Fire = 0;
  GameTick(W, W.FHeld);
  EXPECT_EQ(b.Free, 1);
  EXPECT_EQ(b.X, 72);
  // The bullet at x 72 lies outside the record's box at 0..60, and slot 0 is never hit in any
  // case.
  EXPECT_EQ(W.Players[0].Health, 100);
}
