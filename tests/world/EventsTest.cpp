#include "world/Events.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "WorldTestSupport.h"
#include "world/Bullets.h"
#include "world/GameTick.h"
#include "world/PlayerInput.h"
#include "world/ServerMessages.h"
#include "world/MapLoader.h"
#include "world/Round.h"

using namespace worldtest;

namespace {

std::vector<TGameEvent> Taken(const TWorld& world) { return {world.FEvents.begin(), world.FEvents.end()}; }

using K = TEventKind;

// Local player 1 on the floor of a map whose bottom row is solid, with ten
// shots.
std::unique_ptr<TWorld> OnTheFloor() {
  auto world = std::make_unique<TWorld>();
  LoadMap(*world, TMapBuilder('1').Rows(30, 30, '5').Lines());
  world->FMySlot = 1;
  world->FAmmo = 10;
  world->Players[1] = TPlayerState{300, 520, DirRight, 0, 0, 0, 100};
  return world;
}

TEST(Events, EachRuleNotesWhatHappened) {
  struct TCase {
    const char* Name;
    std::function<void(TWorld&)> Act;
    std::vector<TGameEvent> Expected;
  };
  // Local player 1 stands on the floor of a map whose bottom row is solid;
  // player 2 stands 200 pixels to its right.
  const TCase cases[] = {
      {"a shot with ammunition", [](TWorld& w) { w.FHeld.Fire = 1; GameTick(w, w.FHeld); },
       {{K::Shot, 1, 300, 520}}},
      {"the trigger with none", [](TWorld& w) { w.FAmmo = 0; w.FHeld.Fire = 1; GameTick(w, w.FHeld); },
       {{K::DryFire, 1, 300, 520}}},
      {"a bullet hits another player",
       [](TWorld& w) { w.Bullets[1] = TBullet{520, 540, 0, DirRight, 0, 1}; GameTick(w, w.FHeld); },
       {{K::Hit, 2, 520, 540, 1}}},
      {"the last hit on the local player",
       [](TWorld& w) { w.LocalPlayer().Health = 5; w.Bullets[1] = TBullet{310, 530, 0, DirLeft, 0, 2}; GameTick(w, w.FHeld); },
       {{K::Hit, 1, 310, 530, 2}, {K::Death, 1, 300, 520, 2}}},  // by slot 2's bullet
      {"back at the base", [](TWorld& w) { w.LocalPlayer().Health = 0; HalfSecondTick(w); },
       {{K::Respawn, 1, 0, 0}}},
      {"a new round, mid-jump and wounded",
       [](TWorld& w) {
         TakeInput(w, WithJump(w));
         w.FEvents.StartTick();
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
      {"a jump from the floor", [](TWorld& w) { TakeInput(w, WithJump(w)); }, {{K::Jump, 1, 300, 520}}},
      {"buying inside the base", [](TWorld& w) { w.LocalPlayer().X = 0; w.LocalPlayer().Y = 20; TakeInput(w, WithBuy(w)); },
       {{K::Purchase, 1, 0, 20}}},
      {"the buy key outside it", [](TWorld& w) { TakeInput(w, WithBuy(w)); }, {}},
      {"a quiet tick", [](TWorld& w) { w.FHeld.Right = 1; GameTick(w, w.FHeld); }, {}},
  };
  for (const TCase& c : cases) {
    auto world = OnTheFloor();
    TWorld& w = *world;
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
  list.StartTick();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Dropped(), 0);
}

// A tick's list holds what its input did and what the tick did, and what
// happens before the next tick; then the next tick starts afresh. Readers
// each take every event once, in any order, without taking it from another.
TEST(Events, EachTickHasItsOwnListAndEachReaderItsOwnPlace) {
  auto world = OnTheFloor();
  TWorld& w = *world;
  TEventCursor sound, report;

  TPlayerInput fire;
  fire.Fire = 1;
  fire.Jump = 1;
  GameTick(w, fire);
  const std::vector<TGameEvent> tick = {{K::Jump, 1, 300, 520}, {K::Shot, 1, 300, 520}};
  EXPECT_EQ(Taken(w), tick) << "the input's jump is the tick's";
  const auto all = [](std::span<const TGameEvent> events) { return std::vector<TGameEvent>(events.begin(), events.end()); };
  EXPECT_EQ(all(sound.Take(w.FEvents)), tick);
  EXPECT_TRUE(sound.Take(w.FEvents).empty()) << "read once";

  // Between ticks: another player's shot joins this tick's list.
  ApplyStateLine(w, TStateLine{2, 500, 520, DirLeft, 0, 1, 1, 100});
  EXPECT_EQ(all(sound.Take(w.FEvents)), (std::vector<TGameEvent>{{K::Shot, 2, 500, 520}}));
  EXPECT_EQ(all(report.Take(w.FEvents)).size(), 3u) << "the other reader's place is its own";

  GameTick(w, TPlayerInput{});
  EXPECT_EQ(w.FEvents.Count(), 0) << "a quiet tick starts an empty list";
  HalfSecondTick(w);
  w.LocalPlayer().Health = 0;
  HalfSecondTick(w);
  EXPECT_EQ(all(sound.Take(w.FEvents)), (std::vector<TGameEvent>{{K::Respawn, 1, 0, 0}}));

  // A reader that did not look before the next tick finds only that tick's.
  TakeInput(w, WithJump(w));
  GameTick(w, TPlayerInput{});
  EXPECT_EQ(all(report.Take(w.FEvents)), Taken(w));
  // A world made anew: its list is read from its start.
  *world = TWorld();
  w.FEvents.Add({K::Respawn, 0, 0, 0});
  EXPECT_EQ(sound.Take(w.FEvents).size(), 1u);
}

}  // namespace
