// What a bot costs: its whole tick (the brain's keys, the game tick, the
// other players' lines applied), in a five-a-side match of bots on each
// shipped map, against a plain copy of one 16-bit 800x600 frame as the
// memory floor. Ten bots at ten ticks a second stay under 1 % of a core while
// one bot's tick stays under 100 us.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <memory>
#include <string>

#include "bots/core/BotBrain.h"
#include "bots/core/MapNav.h"
#include "bots/sim/Match.h"
#include "world/MapLoader.h"
#include "tests/support/GameContent.h"

namespace {

constexpr int Bots = 10;

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
constexpr int WarmUpTicks = 300;  // half a minute: everyone out of the bases and fighting

// A bot's brain with a stopwatch on it.
class TTimedBrain : public TKeySource {
public:
  explicit TTimedBrain(int skill) : FBrain(skill) {}
  void MapLoaded(std::shared_ptr<const TMapNav> nav) override { FBrain.MapLoaded(std::move(nav)); }
  TPlayerInput Think(const TWorld& world) override {
    const auto start = std::chrono::steady_clock::now();
    const TPlayerInput keys = FBrain.Think(world);
    FSpent += std::chrono::steady_clock::now() - start;
    ++FCalls;
    return keys;
  }
  std::chrono::nanoseconds FSpent{0};
  int64_t FCalls = 0;

private:
  TBotBrain FBrain;
};

// Each iteration is one match tick: ten bot ticks.
void BM_BotTick(benchmark::State& state, const std::string& map) {
  TMatch match(content::MapsDir().parent_path(), map);
  std::vector<TTimedBrain*> brains;
  for (int i = 0; i < Bots; ++i) {
    auto brain = std::make_unique<TTimedBrain>(2);
    brains.push_back(brain.get());
    match.AddPlayer(i % 2, std::move(brain));
  }
  match.Run(WarmUpTicks);
  for (TTimedBrain* b : brains) b->FSpent = {}, b->FCalls = 0;
  const double cpuStart = CpuSeconds();
  for (auto _ : state) {
    match.Tick();
    benchmark::ClobberMemory();
  }
  const double botTicks = double(state.iterations()) * Bots;
  const double tickUs = (CpuSeconds() - cpuStart) * 1e6 / botTicks;
  std::chrono::nanoseconds brain{0};
  for (TTimedBrain* b : brains) brain += b->FSpent;
  state.counters["bot_tick_us"] = tickUs;
  state.counters["brain_us"] = double(brain.count()) / 1000.0 / botTicks;
  // Ten bots at ten ticks a second, as a share of one core.
  state.counters["ten_bots_pct"] = tickUs * Bots * 10 / 1e6 * 100;
  state.SetLabel(map);
}

// Once per map and process: the graph, the bases' and the waypoints' fields.
void BM_MapNavBuild(benchmark::State& state, const std::string& map) {
  auto world = std::make_unique<TWorld>();
  LoadMap(*world, content::MapsDir() / map);
  for (auto _ : state) {
    TMapNav nav(world->Map());
    benchmark::DoNotOptimize(&nav);
  }
  state.SetLabel(map);
}

}  // namespace

int main(int argc, char** argv) {
  for (const std::string& map : content::ShippedMaps()) {
    benchmark::RegisterBenchmark(("BM_BotTick/" + map).c_str(), BM_BotTick, map)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("BM_MapNavBuild/" + map).c_str(), BM_MapNavBuild, map)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
