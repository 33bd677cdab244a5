// The memory floor every frame is measured against: one plain copy of an
// 800x600 16-bit frame (960,000 bytes). Linked into each benchmark program so
// the floor is measured in the same run as what it is compared with.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr size_t FrameBytes = 800 * 600 * 2;

void BM_FrameCopyFloor(benchmark::State& state) {
  std::vector<unsigned char> from(FrameBytes, 1), to(FrameBytes, 0);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), FrameBytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * FrameBytes);
}
BENCHMARK(BM_FrameCopyFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
