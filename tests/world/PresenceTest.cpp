/*
 * Checks when a player counts as present, judged from the tick of its last line. HeardFrom stamps
 * the current FTick, and IsPresent holds until SilenceTicks have passed since that stamp; a slot
 * never heard from and the local slot are always present. IsOtherInGame also needs at least one
 * line and excludes the local slot. PoletPuli lets bullets pass through players who are not
 * present.
 */
#include "world/Presence.h"

#include <gtest/gtest.h>

#include "WorldTestSupport.h"
#include "world/Bullets.h"

using namespace worldtest;

namespace {

class Presence : public TWorldTest {};

TEST_F(Presence, SilenceOfThreeSecondsRemovesAPlayerUntilItsNextLine) {
  MakeLocal(1, 0, 0);
  EXPECT_TRUE(IsPresent(W, 2)) << "never heard: as it always was";
  W.FTick = 100;
  HeardFrom(W, 2);
  W.FTick = 100 + SilenceTicks - 1;
  EXPECT_TRUE(IsPresent(W, 2));
  // At exactly 100 + SilenceTicks the player is gone.
  W.FTick = 100 + SilenceTicks;
  EXPECT_FALSE(IsPresent(W, 2));
  HeardFrom(W, 2);
  EXPECT_TRUE(IsPresent(W, 2));
  // The local player's own lines never come back to it.
  HeardFrom(W, 1);
  W.FTick += 10 * SilenceTicks;
  EXPECT_TRUE(IsPresent(W, 1));
  EXPECT_FALSE(IsPresent(W, 2));
}

TEST_F(Presence, AnotherPlayerIsInTheGameFromItsFirstLineUntilItFallsSilent) {
  MakeLocal(1, 0, 0);
  EXPECT_FALSE(IsOtherInGame(W, 2)) << "never heard: an empty record";
  HeardFrom(W, 2);
  EXPECT_TRUE(IsOtherInGame(W, 2));
  W.FTick += SilenceTicks;
  EXPECT_FALSE(IsOtherInGame(W, 2));
  HeardFrom(W, 1);
  EXPECT_FALSE(IsOtherInGame(W, 1)) << "the local player is never another";
}

TEST_F(Presence, AGhostIsNotHitAndPaysNothingUntilItSpeaksAgain) {
  FillAll(W.FPassable, 1);
  MakeLocal(1, 0, 0);
  W.Players[2] = TPlayerState{400, 300, DirLeft, 0, 1, 0, 100};
  HeardFrom(W, 2);
  W.FTick += SilenceTicks;
  // My bullet at the ghost's chest flies on through it.
  W.Bullets[1] = TBullet{420, 320, 0, DirUp, 0, 1};
  PoletPuli(W);
  EXPECT_EQ(W.Players[2].Health, 100);
  EXPECT_EQ(W.FMoney, 0);
  EXPECT_EQ(W.Bullets[1].Free, 0);
  EXPECT_EQ(W.Bullets[1].Y, 300);

  HeardFrom(W, 2);
  PoletPuli(W);
  // A hit costs 5 health, earns 1 money and frees the bullet.
  EXPECT_EQ(W.Players[2].Health, 95);
  EXPECT_EQ(W.FMoney, 1);
  EXPECT_EQ(W.Bullets[1].Free, 1);
}

}  // namespace
