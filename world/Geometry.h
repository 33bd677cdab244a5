#pragma once
// The playfield's sizes and the directions, shared by every rule.
#include <cstdint>
#include <optional>

// The map: 40 columns by 30 rows of 20-pixel cells, on an 800x600 screen.
constexpr int MapColumns = 40;
constexpr int MapRows = 30;
constexpr int MapLines = 60;  // terrain rows 1..30, then object rows 31..60
constexpr int CellSize = 20;
constexpr int ScreenWidth = MapColumns * CellSize;
constexpr int ScreenHeight = MapRows * CellSize;

// A player's sprite is this many pixels square, placed by its top-left corner.
constexpr int PlayerSize = 60;

// Facing and flight directions. 0 means no arrow key pressed yet.
constexpr uint8_t DirNone = 0;
constexpr uint8_t DirDown = 1;
constexpr uint8_t DirUp = 2;
constexpr uint8_t DirRight = 3;
constexpr uint8_t DirLeft = 4;

struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
  bool operator==(const TPoint&) const = default;
};

// What a direction means to whatever moves or fires along it.
struct TDirection {
  int32_t Dx = 0, Dy = 0;          // one pixel along it; y grows downwards
  int32_t ShotX = 0, ShotY = 0;    // a shot's start from the sprite's corner, before spread
};

// Direction dir, DirDown..DirLeft; none for anything else. Wide enough for
// a bullet's 16-bit direction, which must not wrap onto a real one. A shot
// starts 12 pixels beyond the sprite's edge. A switch, not a table: inlined
// into the bullets' flight it leaves each direction a straight path, which
// the flight pass over 10,000 bullets a tick notices.
constexpr std::optional<TDirection> DirectionOf(uint32_t dir) {
  switch (dir) {
    case DirDown: return TDirection{0, 1, 20, 72};
    case DirUp: return TDirection{0, -1, 40, -12};
    case DirRight: return TDirection{1, 0, 72, 20};
    case DirLeft: return TDirection{-1, 0, -12, 20};
    default: return std::nullopt;
  }
}
