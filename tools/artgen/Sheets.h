#pragma once
// The five sprite sheets the game loads, in their exact layouts.
#include <QImage>
#include <cstdint>

QImage MakeWarior();  // 480x241: soldiers
QImage MakeAnim();    // 400x40: map objects a..e, two frames each
QImage MakeGauge();   // 120x40: health, ammunition, money bars
QImage MakeBullet();  // 80x40: tracers per direction, frame and team
QImage MakeStone();   // 200x20: tiles 0..9

// A tiny fixed-seed generator: the same speckles on every run.
class TFixedRandom {
public:
  explicit TFixedRandom(uint32_t seed) : FState(seed) {}
  int Next(int range) {
    FState = FState * 1103515245u + 12345u;
    return static_cast<int>((FState >> 16) % static_cast<uint32_t>(range));
  }

private:
  uint32_t FState;
};
