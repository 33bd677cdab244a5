#include "world/Events.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "WorldTestSupport.h"
#include "world/Bullets.h"
#include "world/GameTick.h"
#include "world/Keyboard.h"
#include "world/MapLoader.h"
#include "world/Round.h"

using namespace worldtest;

namespace {

std::vector<TGameEvent> Taken(TWorld& world) {
  std::vector<TGameEvent> events(world.FEvents.begin(), world.FEvents.end());
  world.FEvents.Clear();
  return events;
}

using K = TEventKind;

TEST(Events, EachRuleNotesWhatHappened) {
  struct TCase {
    const char* Name;
    std::function<void(TWorld&)> Act;
    std::vector<TGameEvent> Expected;
  };
  // Local player 1 stands on the floor of a map whose bottom row is solid;
  // player 2 stands 200 pixels to its right.
  const TCase cases[] = {
      {"a shot with ammunition", [](TWorld& w) { w.FKeyFire = 1; GameTick(w); },
       {{K::Shot, 1, 300, 520}}},
      {"the trigger with none", [](TWorld& w) { w.FAmmo = 0; w.FKeyFire = 1; GameTick(w); },
       {{K::DryFire, 1, 300, 520}}},
      {"a bullet hits another player",
       [](TWorld& w) { w.Bullets[1] = TBullet{520, 540, 0, DirRight, 0, 1}; GameTick(w); },
       {{K::Hit, 2, 520, 540, 1}}},
      {"the last hit on the local player",
       [](TWorld& w) { w.LocalPlayer().Health = 5; w.Bullets[1] = TBullet{310, 530, 0, DirLeft, 0, 2}; GameTick(w); },
       {{K::Hit, 1, 310, 530, 2}, {K::Death, 1, 300, 520, 2}}},  // by slot 2's bullet
      {"back at the base", [](TWorld& w) { w.LocalPlayer().Health = 0; HalfSecondTick(w); },
       {{K::Respawn, 1, 0, 0}}},
      {"a new round, mid-jump and wounded",
       [](TWorld& w) {
         KeyDown(w, VkSpace);
         w.FEvents.Clear();
         w.LocalPlayer().Health = 40;
         w.FAmmo = 3;
         w.FMoney = 50;
         StartRound(w);
         EXPECT_EQ(w.LocalPlayer().Health, FullHealth);
         EXPECT_EQ(w.FAmmo, FullAmmo);
         EXPECT_EQ(w.FMoney, 0);
         EXPECT_EQ(w.FJumping, 0);
       },
       {{K::Respawn, 1, 0, 0}}},
      {"a jump from the floor", [](TWorld& w) { KeyDown(w, VkSpace); }, {{K::Jump, 1, 300, 520}}},
      {"buying inside the base", [](TWorld& w) { w.LocalPlayer().X = 0; w.LocalPlayer().Y = 20; KeyPress(w, 'b'); },
       {{K::Purchase, 1, 0, 20}}},
      {"the buy key outside it", [](TWorld& w) { KeyPress(w, 'b'); }, {}},
      {"a quiet tick", [](TWorld& w) { w.FKeyRight = 1; GameTick(w); }, {}},
  };
  for (const TCase& c : cases) {
    auto world = std::make_unique<TWorld>();
    TWorld& w = *world;
    LoadMap(w, TMapBuilder('1').Rows(30, 30, '5').Lines());
    w.FMySlot = 1;
    w.FAmmo = 10;
    w.Players[1] = TPlayerState{300, 520, DirRight, 0, 0, 0, 100};
    w.Players[2] = TPlayerState{500, 520, DirLeft, 0, 1, 0, 100};
    c.Act(w);
    EXPECT_EQ(Taken(w), c.Expected) << c.Name;
  }
}

TEST(Events, AFullListCountsWhatItDrops) {
  TEventList list;
  for (int i = 0; i < TEventList::Capacity + 5; ++i) list.Add({K::Shot, 1, i, 0});
  EXPECT_EQ(list.Count(), TEventList::Capacity);
  EXPECT_EQ(list.Dropped(), 5);
  EXPECT_EQ(list[TEventList::Capacity - 1].X, TEventList::Capacity - 1);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Dropped(), 0);
}

}  // namespace
