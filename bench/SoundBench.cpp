// The sound's work on the GUI thread, outside the tick: turning a busy
// tick's events into voices, and mixing one 10 ms block for the device with
// every voice busy. Against the frame copy as the memory floor.
#include <benchmark/benchmark.h>

#include <vector>

#include "client/sound/GameSound.h"
#include "tests/support/GameContent.h"

namespace {

void LoadSound(TGameSound& sound) {
  sound.Load(content::SoundsDir());
  sound.SetOutputOpen(true, 44100);
}

// Ten players' shots and hits, as one tick and its state lines bring them.
void FillEvents(TEventList& events) {
  events.StartTick();
  for (uint8_t slot = 1; slot <= 10; ++slot) {
    events.Add({TEventKind::Shot, slot, slot * 70, 300});
    events.Add({TEventKind::Hit, uint8_t(11 - slot), slot * 70, 330});
  }
}

void BM_SoundTake(benchmark::State& state) {
  TGameSound sound;
  LoadSound(sound);
  TEventList events;
  for (auto _ : state) {
    FillEvents(events);
    sound.Take(events, TListener{1, 70});
    benchmark::DoNotOptimize(&sound);
  }
  state.SetLabel("20 events");
}
BENCHMARK(BM_SoundTake)->Unit(benchmark::kNanosecond);

// 441 frames: 10 ms at 44.1 kHz, one pump of the device.
void BM_SoundMix(benchmark::State& state) {
  TGameSound sound;
  LoadSound(sound);
  TEventList events;
  std::vector<int16_t> block(2 * 441);
  for (auto _ : state) {
    state.PauseTiming();
    if (sound.ActiveVoices() < TMixer::MaxVoices) {
      FillEvents(events);
      sound.Take(events, TListener{1, 70});
    }
    state.ResumeTiming();
    sound.Mix(block.data(), 441);
    benchmark::DoNotOptimize(block.data());
  }
  state.SetLabel("10 ms, all voices");
}
BENCHMARK(BM_SoundMix)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
