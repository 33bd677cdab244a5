// One game frame in the worst case (every object cell, 10,000 bullets, ten
// players) and with nothing but the map and bars, next to a plain copy of one
// 16-bit 800x600 frame as the floor. The map and its objects come from the
// kept scene layer; the worst case is also measured drawing every layer, as
// a frame does when the layer must be composed again, and with the players
// and bullets placed between two ticks.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "client/display/Render.h"
#include "client/display/SheetGeometry.h"

namespace {

// Sheets of full size with a few cyan pixels in each, so keyed copies both
// keep and leave out pixels.
void MakeSheet(TDisplay& display, std::unique_ptr<TSurface>& field, int width, int height) {
  display.CreateSurface(field, width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) field->At(x, y) = (x + y) % 5 == 0 ? 0x07FF : static_cast<uint16_t>(x * 31 + y);
  SetSurfaceColorKey(field.get(), KeyColor);
}

void SetUp(TDisplay& display, TWorld& world, bool full) {
  display.OpenDevice();
  display.CreatePrimary();
  display.CreateBackBuffer();
  MakeSheet(display, display.FDDSWarior, Sheet::WariorWidth, Sheet::WariorHeight);
  MakeSheet(display, display.FDDSAnim, Sheet::AnimWidth, Sheet::AnimHeight);
  MakeSheet(display, display.FDDSGauge, Sheet::GaugeWidth, Sheet::GaugeHeight);
  MakeSheet(display, display.FDDSBullet, Sheet::BulletWidth, Sheet::BulletHeight);
  MakeSheet(display, display.FDDSMap, ScreenWidth, ScreenHeight);

  world.FMySlot = 1;
  world.FAmmo = 100;
  world.FMoney = 100;
  if (!full) return;
  for (int r = 1; r <= MapRows; ++r)
    for (int c = 1; c <= MapColumns; ++c) world.FObjects[r][c] = static_cast<uint8_t>(1 + (r + c) % 5);
  for (int p = 1; p <= MaxSlot; ++p)
    world.Players[p] = TPlayerState{(p - 1) * 70, 300, DirRight, 1, static_cast<uint8_t>(p % 2), 1, 100};
  for (int i = 1; i <= MaxBulletSlot; ++i)
    world.Bullets[i] = TBullet{(i * 37) % 790, (i * 53) % 590, static_cast<uint16_t>(i % 2),
                               static_cast<uint16_t>(1 + i % 4), 0, 1};
}

// 0: map and bars only; 1: the worst case; 2: the worst case drawing every layer.
void BM_Render(benchmark::State& state) {
  TDisplay display;
  auto world = std::make_unique<TWorld>();
  const bool full = state.range(0) >= 1;
  SetUp(display, *world, full);
  display.FScene.Enabled = state.range(0) != 2;
  for (auto _ : state) {
    Render(display, *world);
    benchmark::DoNotOptimize(display.FDDSPrimary->FPixels.data());
    benchmark::ClobberMemory();
  }
  const char* labels[] = {"map and bars only", "worst case", "worst case, every layer drawn"};
  state.SetLabel(labels[state.range(0)]);
}
BENCHMARK(BM_Render)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The worst case drawn between two ticks, at t = 0.5, the frame's Prepare
// included. A wall in every fifth cell, so that some bullets fly on, some
// stop at a wall (the pixel walk) and some stay in a hit box; the local
// player runs.
void BM_RenderMotion(benchmark::State& state) {
  TDisplay display;
  auto world = std::make_unique<TWorld>();
  SetUp(display, *world, true);
  for (int r = 0; r < MapRows; ++r)
    for (int c = 0; c < MapColumns; ++c)
      if ((7 * r + 3 * c) % 5 != 0) world->FPassable.FillSquare(r * CellSize, c * CellSize, CellSize, 1);
  world->FHeld.Right = 1;
  TFrameMotion motion;
  motion.TickDone(*world);
  for (auto _ : state) {
    motion.Prepare(*world, 0.5);
    Render(display, *world, &motion);
    benchmark::DoNotOptimize(display.FDDSPrimary->FPixels.data());
    benchmark::ClobberMemory();
  }
  state.SetLabel("worst case, with motion at t 0.5");
}
BENCHMARK(BM_RenderMotion)->Unit(benchmark::kMicrosecond);


}  // namespace

BENCHMARK_MAIN();
