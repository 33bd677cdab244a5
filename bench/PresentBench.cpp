// The present path: the finished 800x600 RGB565 frame converted to the
// window's 32-bit pixels and scaled nearest-neighbour, once per frame,
// beside the copy floor (CopyFloor.cpp) and beside what the window did
// before: Qt's drawImage of the 16-bit picture onto a 32-bit surface.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <cstdint>
#include <vector>

#include "client/display/PresentScaler.h"

namespace {

constexpr int FrameWidth = 800, FrameHeight = 600;

std::vector<uint16_t> Frame() {
  std::vector<uint16_t> pixels(static_cast<std::size_t>(FrameWidth) * FrameHeight);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint16_t>(i * 0x9E37);
  return pixels;
}

// Arguments: the target's width and height.
void BM_PresentScale(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const std::vector<uint16_t> frame = Frame();
  std::vector<uint32_t> target(static_cast<std::size_t>(w) * h);
  TPresentScaler scaler;
  scaler.SetSizes(FrameWidth, FrameHeight, w, h);
  for (auto _ : state) {
    scaler.Scale(frame.data(), FrameWidth, target.data(), w);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PresentScale)->Args({800, 600})->Args({1440, 1080})->Args({1600, 1200})
    ->Unit(benchmark::kMicrosecond)->UseRealTime();

// The former present: a 16-bit QImage drawn onto a 32-bit one, scaled
// when the sizes differ.
void BM_QtDrawImageRgb16(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  std::vector<uint16_t> frame = Frame();
  const QImage source(reinterpret_cast<const uchar*>(frame.data()), FrameWidth, FrameHeight, FrameWidth * 2,
                      QImage::Format_RGB16);
  QImage target(w, h, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&target);
    painter.drawImage(QRect(0, 0, w, h), source);
    painter.end();
    benchmark::DoNotOptimize(target.constBits());
  }
}
BENCHMARK(BM_QtDrawImageRgb16)->Args({800, 600})->Args({1440, 1080})
    ->Unit(benchmark::kMicrosecond)->UseRealTime();

// What a ready 32-bit picture costs Qt to paint 1:1: the yardstick's paint.
void BM_QtDrawImageRgb32(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  QImage source(w, h, QImage::Format_RGB32);
  source.fill(Qt::darkGreen);
  QImage target(w, h, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&target);
    painter.drawImage(QPoint(0, 0), source);
    painter.end();
    benchmark::DoNotOptimize(target.constBits());
  }
}
BENCHMARK(BM_QtDrawImageRgb32)->Args({800, 600})->Args({1440, 1080})->Args({1920, 1080})
    ->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
