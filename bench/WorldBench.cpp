// The bullet pass, the move alone, the whole tick and the noting of events,
// against a plain copy of one 16-bit 800x600 frame (960,000 bytes) as the
// memory floor.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "world/Bullets.h"
#include "world/MapLoader.h"
#include "world/GameTick.h"
#include "world/PlayerMove.h"
#include "world/World.h"
#include "tests/support/GameContent.h"
#include "tests/support/MapBuilder.h"

namespace {


// An open map, so bullets fly instead of dying at the first wall.
std::unique_ptr<TWorld> OpenWorld() {
  auto world = std::make_unique<TWorld>();
  LoadMap(*world, TMapBuilder('1').Lines());
  world->FMySlot = 1;
  return world;
}

// The hit test's worst case: ten live players spread so that the box around
// them all covers the field, and every bullet inside that box but in none of
// theirs, so each one is tested against all ten and none hits. They fly
// left over open ground.
void Populate(TWorld& world, int bullets) {
  for (int j = 1; j <= MaxSlot; ++j)
    world.Players[j] = TPlayerState{(j - 1) * 75, j % 2 ? 0 : 540, DirLeft, 0, 0, 0, 100};
  for (int i = 1; i <= bullets; ++i) {
    TBullet& b = world.Bullets[i];
    b = TBullet{100 + (i % 30) * 20, 100 + (i % 40) * 10, 0, DirLeft, 0, 1};
  }
}

void BM_PoletPuli(benchmark::State& state) {
  auto world = OpenWorld();
  Populate(*world, static_cast<int>(state.range(0)));
  const auto saved = world->Bullets;
  for (auto _ : state) {
    state.PauseTiming();
    world->Bullets = saved;
    state.ResumeTiming();
    PoletPuli(*world);
    benchmark::DoNotOptimize(&world->Bullets);
  }
  state.SetLabel(std::to_string(state.range(0)) + " in flight");
}
BENCHMARK(BM_PoletPuli)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A whole tick of a player running right, firing, with bullets in flight.
void BM_GameTick(benchmark::State& state) {
  auto world = OpenWorld();
  Populate(*world, static_cast<int>(state.range(0)));
  world->Players[1] = TPlayerState{0, 540, DirRight, 0, 0, 0, 100};
  world->FHeld.Right = 1;
  world->FHeld.Fire = 1;
  const auto saved = world->Bullets;
  const TPlayerState me = world->Players[1];
  for (auto _ : state) {
    state.PauseTiming();
    world->Bullets = saved;
    world->Players[1] = me;
    world->FAmmo = 100;
    state.ResumeTiming();
    TStateLine line = GameTick(*world, world->FHeld);
    benchmark::DoNotOptimize(line);
  }
  state.SetLabel(std::to_string(state.range(0)) + " in flight");
}
BENCHMARK(BM_GameTick)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The move alone on the shipped default map, as a planner calls it: a walk
// that cycles through every combination of arrows and Space.
void BM_PlayerMove(benchmark::State& state) {
  auto world = std::make_unique<TWorld>();
  LoadMap(*world, content::MapsDir() / "default.map");
  const TMapView map = world->Map();
  TMoveCommand commands[18];
  int n = 0;
  for (uint8_t h = 0; h < 3; ++h)
    for (uint8_t v = 0; v < 3; ++v)
      for (uint8_t jump = 0; jump < 2; ++jump) commands[n++] = TMoveCommand{v == 1, v == 2, h == 2, h == 1, jump};
  TMoveState s{0, 0, DirNone, 0, 0, 0, 0, 0};
  int i = 0;
  for (auto _ : state) {
    s = MovePlayer(s, commands[i], map);
    i = (i + 7) % 18;
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_PlayerMove)->Unit(benchmark::kNanosecond);

// What noting events adds to a tick at most: a shot and a hit for each of
// the ten players in one tick, then the next tick's list.
void BM_NoteEvents(benchmark::State& state) {
  TEventList events;
  for (auto _ : state) {
    for (uint8_t slot = 1; slot <= MaxSlot; ++slot) {
      events.Add({TEventKind::Shot, slot, slot * 70, 300});
      events.Add({TEventKind::Hit, uint8_t(MaxSlot + 1 - slot), slot * 70, 330});
    }
    benchmark::DoNotOptimize(&events);
    events.StartTick();
  }
  state.SetLabel("20 events");
}
BENCHMARK(BM_NoteEvents)->Unit(benchmark::kNanosecond);


}  // namespace

BENCHMARK_MAIN();
