// The line of fire: hand cases on a built map, and agreement with the real
// bullet pass, spread value by spread value, on a shipped map.
#include <gtest/gtest.h>

#include <memory>

#include "bots/core/LineOfFire.h"
#include "bots/core/MapNav.h"
#include "world/Bullets.h"
#include "world/MapLoader.h"
#include "world/World.h"
#include "tests/support/GameContent.h"
#include "tests/support/MapBuilder.h"

namespace {

TPlayerState At(int32_t x, int32_t y, uint8_t team) { return TPlayerState{x, y, DirRight, 0, team, 0, 100}; }

TEST(LineOfFire, FollowsTheBulletRules) {
  auto world = std::make_unique<TWorld>();
  // Open, with a wall at column 21 (x 400..419), rows 11..12 (y 200..239).
  LoadMap(*world, TMapBuilder('1').Block(11, 21, 12, 21, '5').Lines());
  struct TCase {
    const char* What;
    TPlayerState Target;
    uint8_t Dir;
    float Chance;  // for slot 2
  };
  // The shooter stands at (100, 200); every spread row (y 211..224) meets a
  // box at the same height; at y 220 only the lower five spread values do.
  const TCase cases[] = {
      {"open floor to the right", At(300, 200, 1), DirRight, 1.0f},
      {"facing away", At(300, 200, 1), DirLeft, 0.0f},
      {"behind the wall", At(450, 200, 1), DirRight, 0.0f},
      {"half a body lower", At(300, 220, 1), DirRight, 15 / 50.0f},
      {"a body higher", At(300, 140, 1), DirRight, 0.0f},
      {"too close to be hit", At(110, 200, 1), DirRight, 0.0f},
      {"two steps away", At(120, 200, 1), DirRight, 1.0f},
      {"to the left", At(0, 200, 1), DirLeft, 1.0f},
      {"below", At(100, 400, 1), DirDown, 1.0f},
      {"above", At(120, 0, 1), DirUp, 1.0f},
  };
  for (const TCase& c : cases) {
    TPlayerTable players{};
    players[1] = At(100, 200, 0);
    players[2] = c.Target;
    TSlotMask targets{};
    targets[2] = true;
    const TShotOdds odds = ShotOdds(world->FPassable, players, targets, 100, 200, c.Dir);
    EXPECT_NEAR(odds.Chance[2], c.Chance, 1e-6) << c.What;
  }

  // The nearer of two in the line takes the bullet, team-mate or not; one
  // that is not a target (dead, or gone silent) lets it through.
  TPlayerTable players{};
  players[2] = At(300, 200, 1);
  players[3] = At(200, 200, 0);
  TSlotMask targets{};
  targets[2] = targets[3] = true;
  TShotOdds odds = ShotOdds(world->FPassable, players, targets, 100, 200, DirRight);
  EXPECT_EQ(odds.Chance[3], 1.0f);
  EXPECT_EQ(odds.Chance[2], 0.0f);
  targets[3] = false;
  odds = ShotOdds(world->FPassable, players, targets, 100, 200, DirRight);
  EXPECT_EQ(odds.Chance[2], 1.0f);
}

// For shooters and targets on the map's floors, in every direction, each
// spread value's bullet, run through PoletPuli, hits whom the odds say.
TEST(LineOfFire, AgreesWithTheBulletPass) {
  auto world = std::make_unique<TWorld>();
  LoadMap(*world, content::MapsDir() / "default.map");
  const TMapNav nav(world->Map());
  std::vector<TPoint> floors;
  for (const TNodeId node : nav.Graph().ReachableNodes())
    if (TNavGraph::PhaseOf(node) == 0 && nav.Graph().Next(node, 0) == node)
      floors.push_back(TPoint{TNavGraph::XOf(node), TNavGraph::YOf(node)});
  ASSERT_GT(floors.size(), 100u);

  uint32_t seed = 12345;
  auto Pick = [&](size_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  const TBulletTable empty;
  int compared = 0, hits = 0;
  for (int round = 0; round < 100; ++round) {
    TPlayerTable players{};
    const TPoint shooter = floors[Pick(floors.size())];
    players[1] = At(shooter.X, shooter.Y, 0);
    TSlotMask targets{};
    for (int j = 2; j <= 4; ++j) {
      // Near the shooter, mostly on its floor.
      const TPoint p = floors[Pick(floors.size())];
      players[j] = At(Pick(2) ? p.X : std::min(730, shooter.X + int32_t(Pick(30)) * 10), Pick(3) ? shooter.Y : p.Y,
                      uint8_t(j % 2));
      targets[j] = true;
    }
    const uint8_t dir = uint8_t(1 + Pick(4));
    const TShotOdds odds = ShotOdds(world->FPassable, players, targets, shooter.X, shooter.Y, dir);

    std::array<float, MaxSlot + 1> real{};
    for (int s = -9; s <= 4; ++s) {
      int pairs = 0;
      for (int a = 0; a <= 4; ++a) pairs += (a - s >= 0 && a - s <= 9);
      world->Bullets = empty;
      world->Players = players;
      world->Players[1].Health = 0;  // the shooter is not a target
      world->FMySlot = 1;
      world->Bullets.Create(*BulletStart(shooter.X, shooter.Y, dir, s), 0, dir, 1);
      for (int tick = 0; tick < 50 && !world->Bullets[1].Free; ++tick) PoletPuli(*world);
      for (int j = 2; j <= 4; ++j)
        if (world->Players[j].Health < 100) real[j] += pairs / 50.0f;
    }
    for (int j = 2; j <= 4; ++j) {
      EXPECT_NEAR(odds.Chance[j], real[j], 1e-5) << "round " << round << " slot " << j;
      ++compared;
      hits += real[j] > 0;
    }
  }
  EXPECT_GT(hits, 20) << "too few hits among " << compared << " to tell";
}

}  // namespace
