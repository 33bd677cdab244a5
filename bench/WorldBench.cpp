// The bullet pass and the whole tick, against a plain copy of one 16-bit
// 800x600 frame (960,000 bytes) as the memory floor.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "client/world/Bullets.h"
#include "client/world/MapLoader.h"
#include "client/world/Movement.h"
#include "client/world/World.h"
#include "platform/LineList.h"

namespace {


// An open map, so bullets fly instead of dying at the first wall.
std::unique_ptr<TWorld> OpenWorld() {
  auto world = std::make_unique<TWorld>();
  TLineList map;
  map.Add("bench");
  for (int r = 0; r < MapRows; ++r) map.Add(std::string(MapColumns, '1'));
  for (int r = 0; r < MapRows; ++r) map.Add(std::string(MapColumns, '0'));
  LoadMap(*world, map);
  world->FCallsign = "1";
  world->FTeam = "0";
  world->FMySlot = 1;
  return world;
}

// Ten live players stand on the right; the bullets fly left over the rest of
// the field, so every bullet is tested against all ten and none hits.
void Populate(TWorld& world, int bullets) {
  for (int j = 1; j <= MaxPlayerSlot; ++j)
    world.Players[j] = TPlayerState{740, (j - 1) * 55, DirLeft, 0, 0, 0, 100};
  for (int i = 1; i <= bullets; ++i) {
    TBullet& b = world.Bullets[i];
    b = TBullet{100 + (i % 30) * 20, 10 + (i % 58) * 10, 0, DirLeft, 0, 1};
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
    benchmark::DoNotOptimize(world->Bullets.data());
  }
  state.SetLabel(std::to_string(state.range(0)) + " in flight");
}
BENCHMARK(BM_PoletPuli)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A whole tick of a player running right, firing, with bullets in flight.
void BM_GameTick(benchmark::State& state) {
  auto world = OpenWorld();
  Populate(*world, static_cast<int>(state.range(0)));
  world->Players[1] = TPlayerState{0, 540, DirRight, 0, 0, 0, 100};
  world->FKeyRight = 1;
  world->FKeyFire = 1;
  const auto saved = world->Bullets;
  const TPlayerState me = world->Players[1];
  for (auto _ : state) {
    state.PauseTiming();
    world->Bullets = saved;
    world->Players[1] = me;
    world->FAmmo = 100;
    state.ResumeTiming();
    TStateValues line = GameTick(*world);
    benchmark::DoNotOptimize(line);
  }
  state.SetLabel(std::to_string(state.range(0)) + " in flight");
}
BENCHMARK(BM_GameTick)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond);


}  // namespace

BENCHMARK_MAIN();
