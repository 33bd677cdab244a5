/*
 * Checks the bullet rules on a small world: where a shot starts, which bullet slot it takes, how
 * far a bullet moves on each pass of PoletPuli, when it is freed, and which player a hit lands on.
 * BulletStart, DirectionOf and FlightStepFrom are tested on their own, THitBoxes as a table of
 * player boxes, and CreateBullet and PoletPuli through the fixture's world W. To predict the
 * spread CreateBullet will use, a test draws from a copy of W.FSpread before the call. Afterwards
 * SameSpreadState compares the two to prove that exactly one draw was made.
 */
#include "world/Bullets.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "world/HitBoxes.h"
#include "WorldTestSupport.h"

using namespace worldtest;

namespace {

// Every test starts with each grid pixel passable, so a bullet is freed only by the edge, hit or
// direction rule under test.
class Bullets : public TWorldTest {
protected:
  // Open air everywhere, so only the rule under test frees a bullet.
  void SetUp() override { FillAll(W.FPassable, 1); }

  // Overwrites a bullet slot with a live bullet owned by slot 9 unless told otherwise. It returns
  // a reference so a test can watch that slot across passes.
  TBullet& Fly(int slot, int32_t x, int32_t y, uint16_t dir, uint8_t owner = 9) {
    W.Bullets[slot] = TBullet{x, y, 0, dir, 0, owner};
    return W.Bullets[slot];
  }
  // Puts a standing player with no facing at (x, y). Calling it again resets the whole record,
  // which lets a loop reuse one slot at full health.
  void Place(int slot, int32_t x, int32_t y, uint8_t health = 100) {
    W.Players[slot] = TPlayerState{x, y, DirNone, 0, 0, 0, health};
  }
};

} // namespace

// For a player at (100, 200), the start lies 72 ahead of x or y when facing right or down, and 12
// behind when facing left or up. Across the flight, x gains 20 (down) or 40 (up), or y gains 20
// (sideways), plus the spread. So DirRight with spread -9 gives (100 + 72, 200 + 20 - 9) = (172,
// 211).
TEST(BulletStart, TwelvePixelsBeyondTheSpriteWithSpreadAcrossTheFlight) {
  struct TCase {
    uint8_t Dir;
    int32_t Spread;
    TPoint Start;
  };
  const TCase cases[] = {
      {DirDown, 0, {120, 272}},  {DirDown, -9, {111, 272}}, {DirDown, 4, {124, 272}},
      {DirUp, 0, {140, 188}},    {DirUp, -9, {131, 188}},   {DirUp, 4, {144, 188}},
      {DirRight, 0, {172, 220}}, {DirRight, -9, {172, 211}}, {DirRight, 4, {172, 224}},
      {DirLeft, 0, {88, 220}},   {DirLeft, -9, {88, 211}},  {DirLeft, 4, {88, 224}},
  };
  for (const TCase& c : cases) {
    const auto start = BulletStart(100, 200, c.Dir, c.Spread);
    ASSERT_TRUE(start.has_value()) << int(c.Dir);
    EXPECT_EQ(*start, c.Start) << "dir " << int(c.Dir) << " spread " << c.Spread;
  }
  // Any value other than the four facings gives no start at all.
  for (uint8_t dir : {0, 5, 255}) EXPECT_FALSE(BulletStart(100, 200, dir, 0).has_value()) << int(dir);
  // Starts beyond the screen are still given; the flight frees them.
  EXPECT_EQ(BulletStart(740, 0, DirRight, 0), (TPoint{812, 20}));
  // Up adds 40 to x, so spread -9 from x 0 gives 31, and y 0 - 12 gives -12, above the screen.
  EXPECT_EQ(BulletStart(0, 0, DirUp, -9), (TPoint{31, -12}));
}

// Only 1..4 are directions: a bullet's 16-bit direction must not wrap onto one.
TEST(Directions, NothingButTheFourIsADirection) {
  // 256 + DirRight has DirRight as its low byte, so this fails if the value is narrowed to 8 bits
  // before the check.
  for (uint32_t dir : {0u, 5u, 255u, 256u + DirRight, 65535u}) EXPECT_FALSE(DirectionOf(dir)) << dir;
  TGrid open;
  FillAll(open, 1);
  // FlightStepFrom applies the same check to a 16-bit direction and gives no step rather than a
  // move to the right.
  EXPECT_FALSE(FlightStepFrom({400, 300}, 256 + DirRight, open).has_value());
  EXPECT_TRUE(FlightStepFrom({400, 300}, DirRight, open).has_value());
}

// Boxes span x..x+60 and y..y+50, edges included. Slot 5 at (320, 200) covers 320..380 and slot 6
// covers 300..360, so a point in both goes to slot 5, the lower slot. Find returns 0 when no box
// holds the point.
TEST(HitBoxes, LowestSlotHoldingThePointUntilRemoved) {
  TPlayerTable players{};
  TSlotMask allowed{};
  const auto put = [&](int slot, int32_t x, int32_t y, uint8_t health, bool in) {
    players[slot] = TPlayerState{x, y, DirNone, 0, 0, 0, health};
    allowed[slot] = in;
  };
  put(0, 300, 200, 100, true);       // slot 0 is never a player
  put(2, 300, 200, 0, true);         // dead
  put(3, 300, 200, 100, false);      // not allowed
  put(5, 320, 200, 100, true);
  put(6, 300, 200, 100, true);
  put(8, 600, 500, 100, true);
  put(9, INT32_MAX - 10, 0, 100, true);  // its box runs past 32 bits, not round to the far side
  // Slot 2 (dead) and slot 3 (not allowed) get no box, and slot 0 gets none although it is allowed
  // and alive.
  THitBoxes boxes(players, allowed);

  struct TCase {
    int64_t X, Y;
    int Slot;
  };
  // (381, 250) and (380, 251) lie one pixel past slot 5's right and bottom edges.
  const TCase cases[] = {
      {330, 220, 5},  {300, 200, 6},  {360, 250, 5},  {380, 250, 5}, {381, 250, 0}, {380, 251, 0},
      {450, 400, 0},  // inside the box around them all, in none of theirs
      {660, 550, 8},  {int64_t{INT32_MAX} + 50, 0, 9},
  };
  for (const TCase& c : cases) EXPECT_EQ(boxes.Find(c.X, c.Y), c.Slot) << c.X << "," << c.Y;
  // Hold agrees with Find: true exactly where Find gives a nonzero slot.
  EXPECT_TRUE(boxes.Hold(360, 250));
  EXPECT_FALSE(boxes.Hold(450, 400));

  // Once slot 5 is gone, (330, 220) falls to slot 6, the next lowest holder. (380, 250), which
  // only slot 5 held, now goes to nobody.
  boxes.Remove(5);
  EXPECT_EQ(boxes.Find(330, 220), 6);
  EXPECT_EQ(boxes.Find(380, 250), 0);
  boxes.Remove(4);  // not among them: changes nothing
  EXPECT_EQ(boxes.Find(660, 550), 8);
  for (int slot : {6, 8, 9}) boxes.Remove(slot);
  EXPECT_TRUE(boxes.Empty());
  EXPECT_EQ(boxes.Find(330, 220), 0);
  EXPECT_TRUE(THitBoxes().Empty());
  EXPECT_EQ(THitBoxes().Find(0, 0), 0);

  // A rectangle meets a box when they share a pixel, edges included.
  TSlotMask only{};
  only[8] = true;
  // Limited to slot 8, whose box runs from (600, 500) to (660, 550).
  const THitBoxes one(players, only);
  // This rectangle shares only the corner pixel (660, 550) with the box, and that is enough.
  EXPECT_TRUE(one.AnyMeets({660, 550, 900, 560}));
  EXPECT_TRUE(one.AnyMeets({0, 0, 600, 500}));
  // Starting at x 661 misses the box's last column, 660. The next rectangle ends at y 499, one row
  // above the box.
  EXPECT_FALSE(one.AnyMeets({661, 500, 900, 560}));
  EXPECT_FALSE(one.AnyMeets({600, 0, 660, 499}));
  EXPECT_FALSE(one.AnyMeets({300, 200, 360, 250}));  // only the players left out are there
  // Even a rectangle spanning every 64-bit coordinate meets nothing in an empty table.
  EXPECT_FALSE(THitBoxes().AnyMeets({INT64_MIN, INT64_MIN, INT64_MAX, INT64_MAX}));
}

TEST_F(Bullets, CreateTakesTheLowestFreeSlotWithThePredictedSpread) {
  // The copy, drawn once before each CreateBullet, yields the spread that call will use.
  TSpreadRandom spread = W.FSpread;
  const uint8_t dirs[] = {DirDown, DirUp, DirRight, DirLeft, DirRight};
  for (int i = 0; i < 5; ++i) {
    const int32_t s = DrawSpread(spread);
    // Teams alternate 0 and 1 and owners run 1..5, so every field can be told apart in the slot it
    // lands in.
    CreateBullet(W, 100, 200, static_cast<uint8_t>(i % 2), dirs[i], static_cast<uint8_t>(i + 1));
    const TBullet& b = W.Bullets[i + 1];
    SCOPED_TRACE("bullet " + std::to_string(i + 1));
    EXPECT_EQ(b.Free, 0);
    EXPECT_EQ((TPoint{b.X, b.Y}), *BulletStart(100, 200, dirs[i], s));
    EXPECT_EQ(b.Dir, dirs[i]);
    EXPECT_EQ(b.Team, i % 2);
    EXPECT_EQ(b.Owner, i + 1);
  }
  // Five shots fill slots 1..5 in order, leaving slot 6 free.
  EXPECT_EQ(W.Bullets[6].Free, 1);

  W.Bullets[2].Free = 1;
  W.Bullets[4].Free = 1;
  // With slots 2 and 4 free, the next shot takes slot 2. Facing right from y 400, it starts at y
  // 400 + 20 + s.
  const int32_t s = DrawSpread(spread);
  CreateBullet(W, 300, 400, 1, DirRight, 7);
  EXPECT_EQ(W.Bullets[2].Free, 0);
  EXPECT_EQ(W.Bullets[2].Owner, 7);
  EXPECT_EQ(W.Bullets[2].Y, 420 + s);
  EXPECT_EQ(W.Bullets[4].Free, 1);
  EXPECT_EQ(W.Bullets[6].Free, 1);
}

// Facings 0 and 5 give BulletStart no start, yet one spread value is still used. The generator
// therefore matches a copy drawn once, and every slot stays free.
TEST_F(Bullets, ShotWithoutADirectionDrawsTheSpreadButMakesNoBullet) {
  for (uint8_t dir : {0, 5}) {
    TSpreadRandom spread = W.FSpread;
    DrawSpread(spread);
    CreateBullet(W, 100, 200, 0, dir, 1);
    EXPECT_TRUE(SameSpreadState(W.FSpread, spread)) << int(dir);
    for (int i = 1; i <= MaxBulletSlot; ++i) ASSERT_EQ(W.Bullets[i].Free, 1) << i;
  }
}

TEST_F(Bullets, FullTableDropsTheShotAndChangesNoSlot) {
  // Every slot from 1 to MaxBulletSlot is live, with positions and owners varied by slot so that
  // any overwrite shows.
  for (int i = 1; i <= MaxBulletSlot; ++i) Fly(i, i % 800, i % 600, DirUp, static_cast<uint8_t>(i % 11));
  const auto before = std::make_unique<TBulletTable>(W.Bullets);
  TSpreadRandom spread = W.FSpread;
  DrawSpread(spread);

  CreateBullet(W, 100, 200, 1, DirRight, 3);
  const TBulletTable& after = W.Bullets;
  for (int i = 1; i <= MaxBulletSlot; ++i) {
    ASSERT_EQ(after[i].X, (*before)[i].X) << i;
    ASSERT_EQ(after[i].Y, (*before)[i].Y) << i;
    ASSERT_EQ(after[i].Dir, (*before)[i].Dir) << i;
    ASSERT_EQ(after[i].Team, (*before)[i].Team) << i;
    ASSERT_EQ(after[i].Free, (*before)[i].Free) << i;
    ASSERT_EQ(after[i].Owner, (*before)[i].Owner) << i;
  }
  // The spread is drawn even though no slot could take the bullet.
  EXPECT_TRUE(SameSpreadState(W.FSpread, spread));

  // The last slot is used once it is free.
  W.Bullets[MaxBulletSlot].Free = 1;
  // Facing right from x 100, the bullet starts at 100 + 72 = 172.
  CreateBullet(W, 100, 200, 1, DirRight, 3);
  EXPECT_EQ(W.Bullets[MaxBulletSlot].Free, 0);
  EXPECT_EQ(W.Bullets[MaxBulletSlot].X, 172);
  EXPECT_EQ(W.Bullets[MaxBulletSlot].Owner, 3);
}

// A player at (300, 200) is hit by any bullet from x 300 to 360 and y 200 to 250, and each hit
// takes 5 health. A bullet that misses flies 20 to the right, since the open field frees nothing.
TEST_F(Bullets, HitBoxIs61WideAnd51High) {
  struct TCase {
    int32_t X, Y;
    bool Hit;
  };
  const TCase cases[] = {
      {300, 200, true},  {360, 200, true},  {300, 250, true},  {360, 250, true}, {330, 225, true},
      {299, 200, false}, {361, 200, false}, {300, 199, false}, {300, 251, false},
      {330, 255, false},  // inside the sprite, below the box
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE("bullet at (" + std::to_string(c.X) + "," + std::to_string(c.Y) + ")");
    Place(4, 300, 200);
    const TBullet& b = Fly(1, c.X, c.Y, DirRight);
    PoletPuli(W);
    EXPECT_EQ(W.Players[4].Health, c.Hit ? 95 : 100);
    if (c.Hit) {
      // A bullet freed by a hit does not move.
      EXPECT_EQ(b.Free, 1);
      EXPECT_EQ(b.X, c.X);
    } else {
      EXPECT_EQ(b.Free, 0);
      EXPECT_EQ(b.X, c.X + 20);
    }
    EXPECT_EQ(b.Y, c.Y);
  }
}

// The three bullets are tested in slot order. The first finds slot 2 as the lowest live holder
// (slot 1 is dead, slot 0 never counts) and takes its last 5. The next two then each take 5 from
// slot 3, leaving it 90.
TEST_F(Bullets, HitsGoToTheLowestLiveSlotAndNeverBelowZero) {
  // Slots 2 and 3 share a place; slot 2 has 5 left. Three bullets there.
  Place(2, 300, 200, 5);
  Place(3, 300, 200, 100);
  Place(1, 300, 200, 0);  // dead: bullets pass through
  W.Players[0] = TPlayerState{300, 200, DirNone, 0, 0, 0, 100};  // scratch: never tested
  Fly(5, 310, 210, DirDown);
  Fly(6, 310, 210, DirDown);
  Fly(7, 310, 210, DirDown);
  PoletPuli(W);
  EXPECT_EQ(W.Players[0].Health, 100);
  EXPECT_EQ(W.Players[1].Health, 0);
  EXPECT_EQ(W.Players[2].Health, 0);
  EXPECT_EQ(W.Players[3].Health, 90);
  for (int slot : {5, 6, 7}) EXPECT_EQ(W.Bullets[slot].Free, 1) << slot;

  // Health below the 5 a hit takes stops at 0 instead of wrapping round in the unsigned field.
  for (uint8_t health : {1, 2, 3, 4}) {
    Place(10, 500, 300, health);
    Fly(1, 500, 300, DirUp);
    PoletPuli(W);
    EXPECT_EQ(W.Players[10].Health, 0) << int(health);
    EXPECT_EQ(W.Bullets[1].Free, 1);
  }
}

// Only hits by bullets whose owner is W.FMySlot add money, hits on the shooter's own player
// included. The total stops at 100: three own hits starting from 98 end at 100.
TEST_F(Bullets, OwnHitsEarnMoneyUpTo100) {
  W.FMySlot = 3;
  W.FMoney = 98;
  Place(1, 100, 100);
  Place(3, 400, 100);  // the shooter's own player counts too
  Fly(1, 110, 110, DirUp, 3);
  Fly(2, 410, 110, DirUp, 3);
  Fly(3, 110, 110, DirUp, 3);
  Fly(4, 110, 110, DirUp, 5);  // someone else's bullet earns nothing here
  PoletPuli(W);
  EXPECT_EQ(W.FMoney, 100);
  // Player 1 took three hits, two own and one from slot 5: 100 - 15 = 85.
  EXPECT_EQ(W.Players[1].Health, 85);
  EXPECT_EQ(W.Players[3].Health, 95);

  W.FMoney = 42;
  Fly(1, 110, 110, DirUp, 5);
  PoletPuli(W);
  // A hit by another owner's bullet leaves money unchanged.
  EXPECT_EQ(W.FMoney, 42);
  EXPECT_EQ(W.Players[1].Health, 80);
}

// Pixels 173..191 and 193..211 of row 220 stay solid, yet the bullet passes over them. Only its
// own pixel and the one 20 ahead are looked at.
TEST_F(Bullets, OnlyTheOwnPixelAndThePixelAheadDecideAFlightStep) {
  // The example shot: (172, 220) flying right over single passable pixels.
  FillAll(W.FPassable, 0);
  for (int x : {172, 192, 212}) SetPixel(W.FPassable, 220, x, 1);
  const TBullet& b = Fly(1, 172, 220, DirRight);
  PoletPuli(W);
  EXPECT_EQ(b.X, 192);
  PoletPuli(W);
  EXPECT_EQ(b.X, 212);
  EXPECT_EQ(b.Free, 0);
  PoletPuli(W);  // 232 is solid: freed where it is
  EXPECT_EQ(b.X, 212);
  EXPECT_EQ(b.Free, 1);

  // Standing on a solid pixel frees it without a move.
  const TBullet& c = Fly(2, 300, 300, DirLeft);
  // The pixel ahead, x 280, is open, but the bullet's own pixel at x 300 is solid.
  SetPixel(W.FPassable, 300, 280, 1);
  PoletPuli(W);
  EXPECT_EQ(c.Free, 1);
  EXPECT_EQ(c.X, 300);
}

// Each pass moves a live bullet 20 along its facing: down and right add to y and x, while up and
// left subtract.
TEST_F(Bullets, FliesTwentyPixelsAlongItsDirection) {
  struct TCase {
    uint16_t Dir;
    TPoint After;
  };
  const TCase cases[] = {
      {DirDown, {400, 320}}, {DirUp, {400, 280}}, {DirRight, {420, 300}}, {DirLeft, {380, 300}}};
  for (int i = 0; i < 4; ++i) Fly(i + 1, 400, 300, cases[i].Dir);
  W.Bullets[5] = TBullet{400, 300, 0, DirRight, 1, 0};  // free: stays put
  PoletPuli(W);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ((TPoint{W.Bullets[i + 1].X, W.Bullets[i + 1].Y}), cases[i].After) << "dir " << cases[i].Dir;
    EXPECT_EQ(W.Bullets[i + 1].Free, 0);
  }
  EXPECT_EQ(W.Bullets[5].X, 400);
  EXPECT_EQ(W.Bullets[5].Free, 1);
}

// A bullet standing on x 0 or 800, on y 0 or 600, or beyond them is freed without moving, whatever
// its facing. So is one whose step would land off the grid. Landing exactly on 0, 600 or 800 is
// allowed, as the steps from 20 left, 580 down and 780 right show.
TEST_F(Bullets, LiveAreaEdgesAndTheGridBorder) {
  struct TCase {
    int32_t X, Y;
    uint16_t Dir;
    bool Flies;  // else freed in place
  };
  const TCase cases[] = {
      {0, 300, DirRight, false},   {800, 300, DirLeft, false}, {300, 0, DirDown, false},
      {300, 600, DirUp, false},    {-20, 300, DirRight, false}, {300, 620, DirUp, false},
      {812, 20, DirRight, false},  {1, 300, DirRight, true},   {799, 300, DirLeft, true},
      {300, 1, DirDown, true},     {300, 599, DirUp, true},
      {300, 590, DirDown, false},  // 610 is off the grid
      {300, 580, DirDown, true},   // 600 is the grid's last row
      {1, 300, DirLeft, false},    {20, 300, DirLeft, true},  {799, 300, DirRight, false},
      {780, 300, DirRight, true},  {300, 10, DirUp, false},   {300, 20, DirUp, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE("bullet at (" + std::to_string(c.X) + "," + std::to_string(c.Y) + ") dir " +
                 std::to_string(c.Dir));
    const TBullet& b = Fly(1, c.X, c.Y, c.Dir);
    PoletPuli(W);
    EXPECT_EQ(b.Free, c.Flies ? 0 : 1);
    if (!c.Flies) {
      EXPECT_EQ((TPoint{b.X, b.Y}), (TPoint{c.X, c.Y}));
    }
  }
}

// Both bullets stand on the border and will be freed, but first they hit the players whose boxes
// reach those corners: (0, 0)..(60, 50) and (740, 550)..(800, 600).
TEST_F(Bullets, EdgeBulletsAreHitTestedBeforeTheyAreFreed) {
  Place(1, 0, 0);
  Place(2, 740, 550);
  Fly(1, 0, 0, DirUp);
  Fly(2, 800, 600, DirDown);
  PoletPuli(W);
  EXPECT_EQ(W.Players[1].Health, 95);
  EXPECT_EQ(W.Players[2].Health, 95);
}

// A bullet whose facing is not one of the four is still hit-tested where it stands and then freed
// without moving. The one at (120, 120) lies inside the box of the player at (100, 100).
TEST_F(Bullets, BulletWithoutADirectionIsTestedOnceThenFreed) {
  Place(1, 100, 100);
  const TBullet& hit = Fly(1, 120, 120, 0);
  const TBullet& none = Fly(2, 400, 300, 0);
  const TBullet& odd = Fly(3, 400, 300, 7);
  PoletPuli(W);
  EXPECT_EQ(W.Players[1].Health, 95);
  EXPECT_EQ(hit.Free, 1);
  for (const TBullet* b : {&none, &odd}) {
    EXPECT_EQ(b->Free, 1);
    EXPECT_EQ((TPoint{b->X, b->Y}), (TPoint{400, 300}));
  }
}

// Within a pass the hit test comes before the move. From (280, 220) the bullet misses the box at
// 300..360 and moves to x 300. Only the next pass finds it inside the box and frees it there.
TEST_F(Bullets, AMovedBulletIsHitTestedAtItsNewPointOnlyNextTick) {
  Place(1, 300, 200);
  const TBullet& b = Fly(1, 280, 220, DirRight);
  PoletPuli(W);
  EXPECT_EQ(W.Players[1].Health, 100);
  EXPECT_EQ(b.X, 300);
  EXPECT_EQ(b.Free, 0);
  PoletPuli(W);
  EXPECT_EQ(W.Players[1].Health, 95);
  EXPECT_EQ(b.X, 300);
  EXPECT_EQ(b.Free, 1);
}
