// Frames drawn between two ticks: the players and bullets where the motion
// places them, and at t = 0 right after a tick the very frame of that tick.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DisplayTestSupport.h"
#include "bots/sim/Match.h"
#include "client/display/FrameMotion.h"
#include "client/display/Render.h"
#include "world/MapLoader.h"
#include "tests/support/GameContent.h"
#include "tests/support/MapBuilder.h"

using namespace displaytest;

namespace {

class RenderMotion : public TFrameTest {};

TEST_F(RenderMotion, PlayersAndBulletsAreDrawnWhereTheMotionPlacesThem) {
  LoadMap(W, TMapBuilder('1').Lines());  // open everywhere: everything falls or flies on
  W.FMySlot = 1;
  W.Players[1] = TPlayerState{300, 400, DirDown, 0, 0, 0, FullHealth};
  W.Players[4] = TPlayerState{100, 200, DirUp, 1, 1, 0, 50};
  W.Bullets[7] = TBullet{500, 100, 1, DirRight, 0, 4};
  TFrameMotion motion;
  motion.TickDone(W);
  W.Players[4].X = 110;  // its line arrives
  motion.Prepare(W, 0.5);
  Render(D, W, &motion);

  EXPECT_TRUE(CellAloneAt(300, 405, *D.FDDSWarior, Sheet::PlayerCell(DirDown, 0, 0, 0)));  // falling
  EXPECT_TRUE(CellAloneAt(105, 200, *D.FDDSWarior, Sheet::PlayerCell(DirUp, 0, 1, 1)));
  EXPECT_TRUE(CellAloneAt(510, 100, *D.FDDSBullet, Sheet::BulletCellOf(DirRight, 1, W.FBulletFrame)));
}

// A recorded bot match on each shipped map, seen by one bot's client: after
// every tick the frame with the motion at t = 0 is the frame without one.
class RenderMotionMatch : public TFrameTest, public testing::WithParamInterface<std::string> {};

TEST_P(RenderMotionMatch, AtTheTickEveryFrameIsTheTicksOwnFrame) {
  constexpr int Ticks = 300;
  TMatch match(content::MapsDir().parent_path(), GetParam());
  for (int i = 0; i < 6; ++i) match.AddBot(i % 2, 1 + i % 3);
  const TWorld& world = match.Player(0).World();
  TFrameMotion motion;
  int withBullets = 0, withOthers = 0;
  for (int tick = 0; tick < Ticks; ++tick) {
    match.Tick();
    motion.TickDone(world);
    motion.Prepare(world, 0);
    Render(D, world);
    const std::vector<uint16_t> still = D.FDDSPrimary->FPixels;
    Render(D, world, &motion);
    ASSERT_EQ(D.FDDSPrimary->FPixels, still) << "tick " << tick;

    for (int i = 1; i <= MaxBulletSlot; ++i)
      if (!world.Bullets[i].Free) {
        ++withBullets;
        break;
      }
    for (int p = 2; p <= MaxSlot; ++p)
      if (world.Players[p].Health != 0) {
        ++withOthers;
        break;
      }
  }
  // The match showed what the frames must keep still.
  EXPECT_GT(withBullets, Ticks / 4);
  EXPECT_GT(withOthers, Ticks / 2);
}

INSTANTIATE_TEST_SUITE_P(ShippedMaps, RenderMotionMatch, testing::ValuesIn(content::ShippedMaps()),
                         [](const auto& info) { return content::MapTestName(info.param); });

}  // namespace
