#pragma once
// Where a bullet hits a player: one player's hit box, and the boxes of the
// players a bullet can hit now, as the bullet pass, the drawing of bullets
// between ticks and the bots' line of fire all see them.
#include <algorithm>
#include <array>
#include <cstdint>

#include "world/PlayerState.h"
#include "protocol/Limits.h"

using TPlayerTable = std::array<TPlayerState, MaxSlot + 1>;
// One flag per slot 0..MaxSlot.
using TSlotMask = std::array<bool, MaxSlot + 1>;

constexpr int HitBoxWidth = 60;   // px..px+60 inclusive: 61 columns
constexpr int HitBoxHeight = 50;  // py..py+50 inclusive: the top 51 rows

// A rectangle, edges included. 64-bit: positions from other clients' state
// lines may sit anywhere in 32 bits, and the box reaches past them. No
// default values, so that THitBoxes' table costs nothing to set up.
struct THitBox {
  int64_t Left, Top, Right, Bottom;

  static constexpr THitBox Of(const TPlayerState& p) {
    return THitBox{p.X, p.Y, int64_t{p.X} + HitBoxWidth, int64_t{p.Y} + HitBoxHeight};
  }
  constexpr bool Holds(int64_t x, int64_t y) const { return Left <= x && x <= Right && Top <= y && y <= Bottom; }
  // Whether the two share at least one pixel.
  constexpr bool Meets(const THitBox& o) const {
    return Left <= o.Right && o.Left <= Right && Top <= o.Bottom && o.Top <= Bottom;
  }
};

// Whether player p's hit box holds the point (x, y).
constexpr bool InHitBox(const TPlayerState& p, int64_t x, int64_t y) { return THitBox::Of(p).Holds(x, y); }

// The hit boxes of the live players among some slots, in slot order, and the
// box around them all, so that most points are turned away by one test.
// Taken once per pass (or frame, or shot), not once per bullet.
class THitBoxes {
public:
  // No boxes: nothing is hit.
  THitBoxes() = default;
  // Players 1..MaxSlot with health left whose flag in `allowed` is set.
  THitBoxes(const TPlayerTable& players, const TSlotMask& allowed) {
    for (int slot = 1; slot <= MaxSlot; ++slot) {
      const TPlayerState& p = players[slot];
      if (p.Health == 0 || !allowed[slot]) continue;
      const THitBox box = THitBox::Of(p);
      FBoxes[FCount++] = TEntry{box, slot};
      FAround.Left = std::min(FAround.Left, box.Left);
      FAround.Top = std::min(FAround.Top, box.Top);
      FAround.Right = std::max(FAround.Right, box.Right);
      FAround.Bottom = std::max(FAround.Bottom, box.Bottom);
    }
  }

  bool Empty() const { return FCount == 0; }

  // The lowest slot whose box holds the point, or 0.
  int Find(int64_t x, int64_t y) const {
    if (!FAround.Holds(x, y)) return 0;
    // Spelled out rather than Holds: through the call GCC lays this loop out
    // worse, and the bullet pass runs it for every bullet against every box.
    for (int k = 0; k < FCount; ++k) {
      const THitBox& b = FBoxes[k].Box;
      if (b.Left <= x && x <= b.Right && b.Top <= y && y <= b.Bottom) return FBoxes[k].Slot;
    }
    return 0;
  }

  // Whether some box holds the point.
  bool Hold(int64_t x, int64_t y) const { return Find(x, y) != 0; }

  // Whether some box shares a pixel with `area`.
  bool AnyMeets(const THitBox& area) const {
    if (!FAround.Meets(area)) return false;
    for (int k = 0; k < FCount; ++k)
      if (FBoxes[k].Box.Meets(area)) return true;
    return false;
  }

  // Drops the slot's box: a player killed in a pass takes no later bullet.
  // The box around them all stays as it was; it only turns points away.
  void Remove(int slot) {
    int k = 0;
    while (k < FCount && FBoxes[k].Slot != slot) ++k;
    if (k == FCount) return;
    for (; k + 1 < FCount; ++k) FBoxes[k] = FBoxes[k + 1];
    --FCount;
  }

private:
  struct TEntry {
    THitBox Box;
    int Slot;
  };
  // A plain array of plain entries, only the first FCount meaningful: with
  // std::array or zeroed entries GCC no longer keeps the box around them all
  // in registers through the bullet pass.
  TEntry FBoxes[MaxSlot];
  int FCount = 0;
  // Empty until the first box: then it holds no point and meets nothing.
  THitBox FAround{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
};
