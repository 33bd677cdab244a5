// Name tags: over the soldier where the frame draws it, inside the screen,
// only for soldiers that are drawn, the own one marked.
#include "client/display/NameTags.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "world/PlayerInput.h"
#include "world/MapLoader.h"
#include "world/Presence.h"
#include "tests/support/MapBuilder.h"

namespace {

// 6 pixels a byte, 10 more for the own mark: easy sums.
int TestWidth(const std::string& name, bool own) { return 6 * static_cast<int>(name.size()) + (own ? 10 : 0); }

// A floor on row 30 (a soldier stands at y 520); the local player is slot 1.
std::unique_ptr<TWorld> Ground() {
  auto world = std::make_unique<TWorld>();
  LoadMap(*world, TMapBuilder('1').Rows(30, 30, '5').Lines());
  world->FMySlot = 1;
  world->Players[1] = TPlayerState{200, 520, DirRight, 0, 0, 0, FullHealth};
  return world;
}

std::array<std::string, MaxSlot + 1> Names() {
  std::array<std::string, MaxSlot + 1> names{};
  for (int slot = 1; slot <= MaxSlot; ++slot) names[slot] = "Player" + std::to_string(slot);  // 7 bytes: 42 px
  return names;
}

TEST(NameTags, CentredAboveTheSoldierAndKeptOnTheScreen) {
  struct TCase {
    const char* Name;
    TPoint Place;  // slot 2's sprite
    std::string Tagged;
    int Left, Top, Width;
  } cases[] = {
      {"centred, its bottom just above the head", {300, 200}, "Player2", 300 + 30 - 21, 200 + 2 - 12, 42},
      {"half off the left edge", {-40, 200}, "Player2", 0, 190, 42},
      {"at the right edge", {760, 200}, "Player2", 800 - 42, 190, 42},
      {"at the top: no room above", {300, 0}, "Player2", 309, 0, 42},
      {"half off the bottom", {300, 580}, "Player2", 309, 570, 42},
      {"hanging below the screen", {300, 599}, "Player2", 309, 600 - 12, 42},
      {"a name wider than the screen", {300, 200}, std::string(200, 'W'), 0, 190, 800},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto world = Ground();
    world->Players[2] = TPlayerState{c.Place.X, c.Place.Y, DirLeft, 0, 1, 0, FullHealth};
    std::array<std::string, MaxSlot + 1> names{};
    names[2] = c.Tagged;
    const auto tags = PlaceNameTags(*world, names, 1, nullptr, TestWidth);
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(tags[0], (TNameTag{2, c.Tagged, false, c.Left, c.Top, c.Width, NameTagHeight}));
  }
}

TEST(NameTags, OnlyDrawnSoldiersWithANameGetOne) {
  auto world = Ground();
  world->FTick = 100;
  const auto at = [](int x) { return TPlayerState{x, 100, DirLeft, 0, 0, 0, FullHealth}; };
  world->Players[2] = at(100);  // heard lately
  world->FHeardAtTick[2] = 99;
  world->Players[3] = at(200);  // silent for 3 s: not drawn
  world->FHeardAtTick[3] = 100 - SilenceTicks;
  world->Players[4] = at(300);  // dead
  world->Players[4].Health = 0;
  world->Players[5] = at(400);  // no name
  world->Players[6] = at(800);  // wholly off the screen, either side
  world->Players[7] = at(-60);
  world->Players[8] = TPlayerState{INT32_MIN, INT32_MAX, DirLeft, 0, 0, 0, FullHealth};
  world->Players[9] = TPlayerState{300, -60, DirLeft, 0, 0, 0, FullHealth};
  auto names = Names();
  names[5].clear();

  const auto tags = PlaceNameTags(*world, names, 1, nullptr, TestWidth);
  ASSERT_EQ(tags.size(), 2u);
  EXPECT_EQ(tags[0].Slot, 1);
  EXPECT_EQ(tags[1].Slot, 2);

  // The own tag is marked, and measured as marked.
  EXPECT_TRUE(tags[0].Own);
  EXPECT_EQ(tags[0].Width, 42 + 10);
  EXPECT_FALSE(tags[1].Own);
  EXPECT_EQ(tags[1].Width, 42);
}

// Between ticks the tag goes where Render draws the soldier: another player
// part-way along its slide, the own one part-way along the look-ahead.
TEST(NameTags, FollowTheFrameMotion) {
  auto world = Ground();
  world->Players[2] = TPlayerState{400, 520, DirLeft, 0, 1, 0, FullHealth};
  HeardFrom(*world, 2);
  TFrameMotion motion;
  motion.TickDone(*world);
  world->Players[2].X = 390;  // its next line
  TakeInput(*world, TPlayerInput{.Right = 1});  // the own soldier will run right
  motion.Prepare(*world, 0.5);

  const auto still = PlaceNameTags(*world, Names(), 1, nullptr, TestWidth);
  const auto moving = PlaceNameTags(*world, Names(), 1, &motion, TestWidth);
  ASSERT_EQ(still.size(), 2u);
  ASSERT_EQ(moving.size(), 2u);
  EXPECT_EQ(still[0].Left, 200 + 30 - 26);
  EXPECT_EQ(moving[0].Left, 205 + 30 - 26);
  EXPECT_EQ(still[1].Left, 390 + 30 - 21);
  EXPECT_EQ(moving[1].Left, 395 + 30 - 21);
  EXPECT_EQ(moving[1].Top, 520 + 2 - 12);
}

}  // namespace
