/*
 * Checks how keyboard state reaches the world between ticks, and what the half-second timer does.
 * TakeInput copies the arrows and fire into FHeld, which the next tick reads. It acts at once only
 * on a jump press, a buy press and a fire release, and it never moves the player or spends ammo. A
 * jump needs ground or a ladder under the local record, and a buy needs the team's own base.
 * HalfSecondTick flips the object frame and brings a dead local player back at the team's place.
 */
#include "world/PlayerInput.h"

#include <gtest/gtest.h>

#include <string>

#include "WorldTestSupport.h"
#include "world/Bases.h"
#include "world/GameTick.h"

using namespace worldtest;

namespace {

class Input : public TWorldTest {};

// One of the held parts of an input, by name.
struct THeldCase {
  const char* Name;
  // A pointer to member, so one case can set or test any held part of a TPlayerInput.
  uint8_t TPlayerInput::*Part;
};
const THeldCase HeldParts[] = {{"up", &TPlayerInput::Up},       {"down", &TPlayerInput::Down},
                               {"right", &TPlayerInput::Right}, {"left", &TPlayerInput::Left},
                               {"fire", &TPlayerInput::Fire}};

// Builds an input with only the given part held.
TPlayerInput Holding(uint8_t TPlayerInput::*part) {
  TPlayerInput input;
  input.*part = 1;
  return input;
}

} // namespace

TEST_F(Input, HeldInputIsKeptUntilLetGoAndMovesNothingBeforeATick) {
  // Mid-air, so that nothing but the held input could change.
  FillAll(W.FPassable, 1);
  MakeLocal(1, 300, 200);
  for (const THeldCase& c : HeldParts) {
    SCOPED_TRACE(c.Name);
    TakeInput(W, Holding(c.Part));
    EXPECT_EQ(W.FHeld, Holding(c.Part));
    TakeInput(W, Holding(c.Part));  // a repeat changes nothing more
    EXPECT_EQ(W.FHeld, Holding(c.Part));
    TakeInput(W, TPlayerInput{});
    EXPECT_EQ(W.FHeld, TPlayerInput{});
    // Holding keys never starts a jump.
    EXPECT_EQ(W.FJumping, 0);
  }
  // Letting go of one leaves the others held; presses are never held.
  TPlayerInput both = Holding(&TPlayerInput::Left);
  both.Fire = 1;
  both.Jump = 1;
  both.Buy = 1;
  TakeInput(W, both);
  TakeInput(W, Holding(&TPlayerInput::Fire));
  // Jump and Buy were presses and Left was let go, so only Fire remains held.
  EXPECT_EQ(W.FHeld, Holding(&TPlayerInput::Fire));
  // No tick ran, so the player has not moved.
  EXPECT_EQ(W.LocalPlayer().X, 300);
  EXPECT_EQ(W.LocalPlayer().Y, 200);
}

TEST_F(Input, EnterDownFiresNothingUntilATick) {
  FillAll(W.FPassable, 1);
  MakeLocal(1, 300, 540, DirRight);
  W.FAmmo = 100;
  // Fire only becomes held; ammo, bullets and Firing wait for GameTick.
  TakeInput(W, Holding(&TPlayerInput::Fire));
  EXPECT_EQ(W.FAmmo, 100);
  EXPECT_EQ(W.Bullets[1].Free, 1);
  EXPECT_EQ(W.LocalPlayer().Firing, 0);

  // Pressed and released between two ticks: never seen.
  TakeInput(W, TPlayerInput{});
  // The tick reads FHeld, which no longer has Fire, so no shot is made.
  EXPECT_EQ(GameTick(W, W.FHeld).Firing, 0);
  EXPECT_EQ(W.FAmmo, 100);
  EXPECT_EQ(W.Bullets[1].Free, 1);
}

TEST_F(Input, EnterUpClearsFiringOfTheLocalPlayerOnly) {
  W.FMySlot = 2;
  W.Players[0].Firing = 1;
  W.Players[2].Firing = 1;
  W.Players[3].Firing = 1;
  // Fire going from 1 to 0 clears Firing of Players[FMySlot] and of no other player.
  TakeInput(W, Holding(&TPlayerInput::Fire));
  TakeInput(W, TPlayerInput{});
  EXPECT_EQ(W.FHeld.Fire, 0);
  EXPECT_EQ(W.Players[2].Firing, 0);
  EXPECT_EQ(W.Players[0].Firing, 1);
  EXPECT_EQ(W.Players[3].Firing, 1);

  // Arrows, a jump and a purchase let go of never touch Firing.
  W.Players[2].Firing = 1;
  for (const THeldCase& c : HeldParts) {
    if (c.Part == &TPlayerInput::Fire) continue;
    TakeInput(W, Holding(c.Part));
    TakeInput(W, TPlayerInput{});
  }
  TakeInput(W, TPlayerInput{.Jump = 1, .Buy = 1});
  TakeInput(W, TPlayerInput{});
  EXPECT_EQ(W.Players[2].Firing, 1);

  // Before the handshake the scratch record is the local player's.
  W.FMySlot = 0;
  TakeInput(W, Holding(&TPlayerInput::Fire));
  TakeInput(W, TPlayerInput{});
  EXPECT_EQ(W.Players[0].Firing, 0);
}

TEST_F(Input, SpaceStartsAJumpOnGroundOrLadderOnly) {
  struct TCase {
    const char* Name;
    int32_t X, Y;
    int SolidY = -1, SolidX = -1;    // one solid pixel, if any
    int LadderY = -1, LadderX = -1;  // one ladder pixel, if any
    bool Jumps;
  };
  // Ground means a solid pixel on row y + 70 at x + 3 .. x + 57, or that row or column being
  // outside the grid; a ladder is checked on row y + 60 at x + 10, 30 and 50. For (300,200) those
  // rows are 270 and 260, y 531 puts the floor row at 601, and x 744 puts x + 57 at 801.
  const TCase cases[] = {
      {"mid-air", 300, 200, -1, -1, -1, -1, false},
      {"floor pixel at x+57 solid", 300, 200, 270, 357, -1, -1, true},
      {"floor pixel at x+3 solid", 300, 200, 270, 303, -1, -1, true},
      {"solid at the feet row only", 300, 200, 260, 330, -1, -1, false},
      {"solid at x+60 only", 300, 200, 270, 360, -1, -1, false},
      {"ladder under x+50", 300, 200, -1, -1, 260, 350, true},
      {"ladder under x+10", 300, 200, -1, -1, 260, 310, true},
      {"ladder only under x+60", 300, 200, -1, -1, 260, 360, false},
      {"floor row 600 open", 300, 530, -1, -1, -1, -1, false},
      {"floor row below the grid", 300, 531, -1, -1, -1, -1, true},
      {"floor columns inside", 743, 200, -1, -1, -1, -1, false},
      {"floor column 801", 744, 200, -1, -1, -1, -1, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto world = std::make_unique<TWorld>();
    TWorld& w = *world;
    FillAll(w.FPassable, 1);
    if (c.SolidY >= 0) SetPixel(w.FPassable, c.SolidY, c.SolidX, 0);
    if (c.LadderY >= 0) SetPixel(w.FLadder, c.LadderY, c.LadderX, 1);
    w.FMySlot = 4;  // the jump looks at the local record
    w.Players[4] = TPlayerState{c.X, c.Y, DirNone, 0, 0, 0, 100};
    // Another player on ground at the same x does not let the local player jump.
    w.Players[1] = TPlayerState{c.X, 531, DirNone, 0, 0, 0, 100};
    TakeInput(w, WithJump(w));
    EXPECT_EQ(w.FJumping, c.Jumps ? 1 : 0);
    // A new jump starts at step 0.
    EXPECT_EQ(w.FJumpStep, 0);
  }
}

TEST_F(Input, SpaceDuringAJumpChangesNothing) {
  MakeLocal(1, 300, 531);  // counts as ground
  W.FJumping = 1;
  W.FJumpStep = 3;
  // FJumping is already set, so the press neither restarts the jump nor resets its step.
  TakeInput(W, WithJump(W));
  EXPECT_EQ(W.FJumping, 1);
  EXPECT_EQ(W.FJumpStep, 3);
  TakeInput(W, TPlayerInput{});
  EXPECT_EQ(W.FJumping, 1);
}

TEST_F(Input, BuyKeyRefillsOnlyInsideTheOwnBase) {
  struct TCase {
    uint8_t Team;
    int32_t X, Y;
    bool Inside;
  };
  // Team 1's base is x 720..800 and y 520..600 inclusive; team 0's is x 0..80 and y 0..80.
  const TCase cases[] = {
      {1, 720, 520, true},  {1, 800, 600, true},  {1, 730, 530, true},  {1, 719, 520, false},
      {1, 720, 519, false}, {1, 801, 600, false}, {1, 800, 601, false}, {1, 0, 0, false},
      {0, 0, 0, true},      {0, 80, 80, true},    {0, 81, 0, false},    {0, 0, 81, false},
      {0, -1, 0, false},    {0, 0, -1, false},    {0, 730, 530, false}, {0, 40, 40, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE("team " + std::to_string(c.Team) + " at (" + std::to_string(c.X) + "," + std::to_string(c.Y) + ")");
    EXPECT_EQ(InsideBase(c.Team, c.X, c.Y), c.Inside);
    W.FTeam = c.Team;
    MakeLocal(6, c.X, c.Y);
    W.FMoney = 7;
    W.FAmmo = 3;
    // A buy inside the base sets ammo to 100 without touching money.
    TakeInput(W, WithBuy(W));
    EXPECT_EQ(W.FAmmo, c.Inside ? 100 : 3);
    EXPECT_EQ(W.FMoney, 7);  // nothing is spent
  }
}

TEST_F(Input, BuyKeyIgnoresHealthMoneyAndAFullMagazine) {
  MakeLocal(1, 10, 10);
  W.LocalPlayer().Health = 0;
  W.FMoney = 0;
  W.FAmmo = 0;
  TakeInput(W, WithBuy(W));
  // Neither health 0 nor money 0 blocks a refill, and a full magazine may be refilled again.
  EXPECT_EQ(W.FAmmo, 100);
  TakeInput(W, WithBuy(W));
  EXPECT_EQ(W.FAmmo, 100);
  EXPECT_EQ(W.LocalPlayer().Health, 0);
}

TEST_F(Input, HalfSecondFlipsTheObjectFrame) {
  MakeLocal(1, 300, 300);
  HalfSecondTick(W);
  // FTileFrame toggles between 0 and 1.
  EXPECT_EQ(W.FTileFrame, 1);
  HalfSecondTick(W);
  EXPECT_EQ(W.FTileFrame, 0);
}

TEST_F(Input, HalfSecondBringsADeadPlayerBackAtTheTeamsPlace) {
  struct TCase {
    uint8_t Team;
    TPoint Place;
  };
  // Terrorists come back at (0,0) and counter-terrorists at (730,530).
  const TCase cases[] = {{TeamTerrorists, {0, 0}}, {TeamCounterTerrorists, {730, 530}}};
  for (const TCase& c : cases) {
    SCOPED_TRACE("team " + std::to_string(c.Team));
    EXPECT_EQ(RespawnPlace(c.Team), c.Place);
    auto world = std::make_unique<TWorld>();
    TWorld& w = *world;
    w.FTeam = c.Team;
    w.FMySlot = 5;
    w.Players[5] = TPlayerState{400, 300, DirLeft, 1, 1, 1, 0};
    w.FAmmo = 2;
    w.FMoney = 60;
    w.FJumping = 1;
    w.FJumpStep = 2;
    w.FHeld.Right = 1;
    w.FHeld.Fire = 1;
    // Health 0 triggers the respawn: place, health 100, ammo 100 and money 0 are set, while
    // facing, step, firing, team, jump state and held keys stay as they were.
    HalfSecondTick(w);
    const TPlayerState& p = w.Players[5];
    EXPECT_EQ((TPoint{p.X, p.Y}), c.Place);
    EXPECT_EQ(p.Health, 100);
    EXPECT_EQ(w.FAmmo, 100);
    EXPECT_EQ(w.FMoney, 0);
    EXPECT_EQ(p.Dir, DirLeft);
    EXPECT_EQ(p.Step, 1);
    EXPECT_EQ(p.Firing, 1);
    EXPECT_EQ(p.Team, 1);
    EXPECT_EQ(w.FJumping, 1);
    EXPECT_EQ(w.FJumpStep, 2);
    EXPECT_EQ(w.FHeld.Right, 1);
    EXPECT_EQ(w.FHeld.Fire, 1);
  }
}

TEST_F(Input, HalfSecondLeavesALivePlayerAlone) {
  W.FTeam = TeamCounterTerrorists;
  MakeLocal(2, 400, 300);
  W.LocalPlayer().Health = 5;
  W.FAmmo = 2;
  W.FMoney = 60;
  W.Players[3].Health = 0;  // other dead players are their own clients' business
  HalfSecondTick(W);
  EXPECT_EQ(W.LocalPlayer().X, 400);
  // Health 5 counts as alive, so nothing is reset.
  EXPECT_EQ(W.LocalPlayer().Health, 5);
  EXPECT_EQ(W.FAmmo, 2);
  EXPECT_EQ(W.FMoney, 60);
  EXPECT_EQ(W.Players[3].Health, 0);
  EXPECT_EQ(W.Players[3].X, 0);
}
