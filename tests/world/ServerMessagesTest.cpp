// What the server's messages do to the world, once told apart and read.
#include <gtest/gtest.h>

#include <memory>

#include "world/ServerMessages.h"
#include "platform/Cp1251.h"

namespace {

// Each test gets a world on the heap from SetUp; a test needing several fresh worlds in one body
// calls SetUp again.
class ServerMessages : public ::testing::Test {
protected:
  void SetUp() override { FWorld = std::make_unique<TWorld>(); }
  // Counts bullet slots 1..MaxBulletSlot whose Free flag is 0; slot 0 is never looked at.
  int BulletsInFlight() const {
    int n = 0;
    for (int i = 1; i <= MaxBulletSlot; ++i) n += FWorld->Bullets[i].Free == 0;
    return n;
  }
  std::unique_ptr<TWorld> FWorld;
};

TEST_F(ServerMessages, HandshakeForACounterTerrorist) {
  FWorld->FTeam = TeamCounterTerrorists;
  FWorld->Players[7].Dir = 4;
  FWorld->Players[7].Firing = 1;
  // The info text goes in as CP1251 bytes, converted from UTF-8.
  ApplyHandshake(*FWorld, THandshake{7, "arena.map", Utf8ToCp1251("Информация: в игре 2 человек")});
  const TPlayerState& me = FWorld->Players[7];
  // A CounterTerrorist handshake moves the player to 730,530 and resets team, firing, health and
  // ammo, while the facing set before the call survives.
  EXPECT_EQ(me.X, 730);
  EXPECT_EQ(me.Y, 530);
  EXPECT_EQ(me.Team, 1);
  EXPECT_EQ(me.Firing, 0);
  EXPECT_EQ(me.Health, 100);
  EXPECT_EQ(me.Dir, 4);  // facing untouched
  EXPECT_EQ(FWorld->FAmmo, 100);
  EXPECT_EQ(FWorld->FMySlot, 7);
  EXPECT_EQ(FWorld->FMapName, "arena.map");
}

TEST_F(ServerMessages, HandshakeForATerroristKeepsThePlace) {
  FWorld->Players[2].X = 40;
  FWorld->Players[2].Y = 50;
  // A fresh world's team is Terrorists, so this handshake leaves the position alone.
  ApplyHandshake(*FWorld, THandshake{2, "default.map", "i"});
  EXPECT_EQ(FWorld->Players[2].X, 40);
  EXPECT_EQ(FWorld->Players[2].Y, 50);
  EXPECT_EQ(FWorld->Players[2].Team, 0);
  EXPECT_EQ(FWorld->FMySlot, 2);
}

TEST_F(ServerMessages, MapNamesThatLeaveTheMapsFolderAreRefused) {
  const std::pair<std::string, std::string> cases[] = {
      {"good.map", "good.map"}, {"../x.map", ""}, {"a\\b.map", ""}, {"..", ""},
      {".", ""},                {"", ""},         {std::string("a\0b.map", 7), ""},
  };
  for (const auto& [sent, kept] : cases) {
    // Re-running SetUp gives each case a fresh world, so a name kept from an earlier case cannot
    // pass for this one.
    SetUp();
    ApplyHandshake(*FWorld, THandshake{1, sent, "info"});
    EXPECT_EQ(FWorld->FMapName, kept) << sent;
    EXPECT_EQ(FWorld->FMySlot, 1) << sent;  // the slot itself is still taken
  }
}

TEST_F(ServerMessages, StateLinesMirrorOtherPlayersAndTheirShots) {
  ApplyStateLine(*FWorld, TStateLine{3, 100, -20, 3, 1, 1, 0, 95});
  const TPlayerState& p = FWorld->Players[3];
  EXPECT_EQ(p.X, 100);
  EXPECT_EQ(p.Y, -20);
  EXPECT_EQ(p.Dir, 3);
  EXPECT_EQ(p.Step, 1);
  EXPECT_EQ(p.Team, 1);
  EXPECT_EQ(p.Firing, 0);
  EXPECT_EQ(p.Health, 95);
  EXPECT_EQ(BulletsInFlight(), 0);

  // Each line with the firing byte set adds one bullet, so ten lines give ten; the first lands in
  // slot 1 at X 172, 72 right of the shooter's 100.
  for (int i = 0; i < 10; ++i) ApplyStateLine(*FWorld, TStateLine{3, 100, 200, 3, 0, 1, 1, 100});
  ASSERT_EQ(BulletsInFlight(), 10);
  EXPECT_EQ(FWorld->Bullets[1].Owner, 3);
  EXPECT_EQ(FWorld->Bullets[1].Team, 1);
  EXPECT_EQ(FWorld->Bullets[1].X, 172);  // 12 beyond the right edge
  // Each is a shot the window can hear, where the shooter stands.
  ASSERT_EQ(FWorld->FEvents.Count(), 10);
  EXPECT_EQ(FWorld->FEvents[0], (TGameEvent{TEventKind::Shot, 3, 100, 200}));

  // Bytes keep their low 8 bits; 257 is a firing flag of 1.
  ApplyStateLine(*FWorld, TStateLine{4, 0, 0, 259, 256, 1, 257, 356});
  EXPECT_EQ(FWorld->Players[4].Dir, 3);
  EXPECT_EQ(FWorld->Players[4].Step, 0);
  EXPECT_EQ(FWorld->Players[4].Firing, 1);
  EXPECT_EQ(FWorld->Players[4].Health, 100);
  EXPECT_EQ(BulletsInFlight(), 11);
}

TEST(Teams, OneIsTheCounterTerroristsAndAnyOtherNumberTheTerrorists) {
  // Only 1 selects CounterTerrorists; 257 also gives Terrorists, so the team number is compared
  // whole rather than cut to its low byte.
  const std::pair<int, uint8_t> cases[] = {{1, TeamCounterTerrorists}, {0, TeamTerrorists}, {2, TeamTerrorists},
                                           {-1, TeamTerrorists},       {257, TeamTerrorists}};
  for (const auto& [team, chosen] : cases) {
    auto world = std::make_unique<TWorld>();
    ChooseTeam(*world, team);
    EXPECT_EQ(world->FTeam, chosen) << team;
  }
}

}  // namespace
