#include "world/PlayerMove.h"

#include <gtest/gtest.h>

#include <memory>

#include "WorldTestSupport.h"
#include "world/MapLoader.h"

using namespace worldtest;

namespace {

// Solid bottom row (a player stands at y 520), a ladder in columns 6..8
// (x 100..159) from row 10 down to the floor, and a solid wall in column 20
// (x 380..399).
std::unique_ptr<TWorld> Arena() {
  auto world = std::make_unique<TWorld>();
  LoadMap(*world, TMapBuilder('1').Rows(30, 30, '5').Block(10, 6, 29, 8, '0').Block(1, 20, 29, 20, '5').Lines());
  return world;
}

TMoveState At(int32_t x, int32_t y) { return TMoveState{x, y, DirNone, 0, 0, 0, 0, 0}; }

TEST(PlayerMove, OneTickFromStateAndCommand) {
  const auto world = Arena();
  const TMapView map = world->Map();
  struct TCase {
    const char* Name;
    TMoveState From;
    TMoveCommand Command;
    TMoveState To;
  };
  const TCase cases[] = {
      {"standing still", At(200, 520), {}, At(200, 520)},
      {"falls in open air", At(200, 300), {}, {200, 310, DirNone, 0, 0, 0, 0, 1}},
      {"jump starts on ground and rises at once", At(200, 520), {.Jump = 1}, {200, 510, DirNone, 0, 0, 1, 1, 0}},
      {"no jump in mid-air", At(200, 300), {.Jump = 1}, {200, 310, DirNone, 0, 0, 0, 0, 1}},
      {"jump starts on a ladder", At(110, 300), {.Jump = 1}, {110, 290, DirNone, 0, 0, 1, 1, 0}},
      {"the fifth tick ends the jump in place", {200, 480, DirNone, 0, 0, 1, 4, 0}, {}, At(200, 480)},
      {"a jump under way ignores another Space", {200, 500, DirNone, 0, 0, 1, 2, 0}, {.Jump = 1},
       {200, 490, DirNone, 0, 0, 1, 3, 0}},
      {"climbs up a ladder", At(110, 300), {.Up = 1}, {110, 290, DirUp, 1, 0, 0, 0, 0}},
      {"climbs down a ladder", At(110, 300), {.Down = 1}, {110, 310, DirDown, 1, 0, 0, 0, 0}},
      {"no climbing up out of a fall", At(200, 300), {.Up = 1}, {200, 310, DirNone, 0, 0, 0, 0, 1}},
      {"walks right", At(200, 520), {.Right = 1}, {210, 520, DirRight, 1, 0, 0, 0, 0}},
      {"a wall stops the step but not the facing or frame", At(320, 520), {.Right = 1},
       {320, 520, DirRight, 1, 0, 0, 0, 0}},
      {"right and left cancel, facing left", At(200, 520), {.Right = 1, .Left = 1},
       {200, 520, DirLeft, 0, 0, 0, 0, 0}},
      {"the firing flag is carried through", {200, 520, DirLeft, 0, 1, 0, 0, 0}, {.Left = 1},
       {190, 520, DirLeft, 1, 1, 0, 0, 0}},
  };
  for (const TCase& c : cases) EXPECT_EQ(MovePlayer(c.From, c.Command, map), c.To) << c.Name;
}

TEST(PlayerMove, ReadsOnlyTheGridsItIsGiven) {
  // The same grids outside any world, and a world that says otherwise about
  // keys and jumps, give the same move.
  const auto world = Arena();
  world->FJumping = 1;
  world->FHeld.Left = 1;
  auto passable = std::make_unique<TGrid>(world->FPassable);
  auto ladder = std::make_unique<TGrid>(world->FLadder);
  const TMoveState from = At(110, 400);
  const TMoveCommand up{.Up = 1};
  EXPECT_EQ(MovePlayer(from, up, TMapView{*passable, *ladder}), MovePlayer(from, up, world->Map()));
  // With the ladder grid cleared the player falls instead of climbing.
  auto noLadder = std::make_unique<TGrid>();
  EXPECT_EQ(MovePlayer(from, up, TMapView{*passable, *noLadder}).Y, 410);
}

}  // namespace
