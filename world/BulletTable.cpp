#include "world/BulletTable.h"

#include <algorithm>
#include <cstdint>

namespace {

// Positions may come from other clients' state lines: wrap rather than overflow.
int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

// The hit boxes of the live players, in slot order, and the box around them
// all, so that most bullets are turned away by one test.
struct TTargets {
  struct TBox {
    int64_t Left, Top, Right, Bottom;  // inclusive
    int Slot;
  };
  TBox Boxes[MaxSlot];
  int Count = 0;
  int64_t Left = INT64_MAX, Top = INT64_MAX, Right = INT64_MIN, Bottom = INT64_MIN;

  TTargets(const TPlayerTable& players, const TSlotMask& allowed) {
    for (int j = 1; j <= MaxSlot; ++j) {
      const TPlayerState& p = players[j];
      if (p.Health == 0 || !allowed[j]) continue;
      const TBox box{p.X, p.Y, int64_t{p.X} + HitBoxWidth, int64_t{p.Y} + HitBoxHeight, j};
      Boxes[Count++] = box;
      Left = std::min(Left, box.Left);
      Top = std::min(Top, box.Top);
      Right = std::max(Right, box.Right);
      Bottom = std::max(Bottom, box.Bottom);
    }
  }

  // The lowest live slot whose box holds the point, or 0.
  int Find(int64_t x, int64_t y) const {
    if (x < Left || x > Right || y < Top || y > Bottom) return 0;
    for (int k = 0; k < Count; ++k) {
      const TBox& b = Boxes[k];
      if (b.Left <= x && x <= b.Right && b.Top <= y && y <= b.Bottom) return b.Slot;
    }
    return 0;
  }

  // A player who died in this pass is skipped by the bullets after.
  void Remove(int slot) {
    int k = 0;
    while (k < Count && Boxes[k].Slot != slot) ++k;
    for (; k + 1 < Count; ++k) Boxes[k] = Boxes[k + 1];
    if (Count > 0) --Count;
  }
};

}  // namespace

std::optional<TPoint> BulletStart(int32_t x, int32_t y, uint8_t dir, int32_t spread) {
  const int64_t x64 = x, y64 = y;
  switch (dir) {
    case DirDown: return TPoint{Wrap(x64 + 20 + spread), Wrap(y64 + 72)};
    case DirUp: return TPoint{Wrap(x64 + 40 + spread), Wrap(y64 - 12)};
    case DirRight: return TPoint{Wrap(x64 + 72), Wrap(y64 + 20 + spread)};
    case DirLeft: return TPoint{Wrap(x64 - 12), Wrap(y64 + 20 + spread)};
    default: return std::nullopt;
  }
}

bool TBulletTable::Create(TPoint start, uint8_t team, uint8_t dir, uint8_t owner) {
  for (int i = 1; i <= MaxBulletSlot; ++i) {
    TBullet& bullet = FSlots[i];
    if (!bullet.Free) continue;
    bullet.X = start.X;
    bullet.Y = start.Y;
    bullet.Dir = dir;
    bullet.Team = team;
    bullet.Free = 0;
    bullet.Owner = owner;
    return true;
  }
  return false;
}

int TBulletTable::HitPass(TPlayerTable& players, const TSlotMask& allowed, uint8_t scorer, TEventList* events) {
  TTargets targets(players, allowed);
  int scored = 0;
  if (targets.Count == 0) return scored;
  for (int i = 1; i <= MaxBulletSlot; ++i) {
    TBullet& b = FSlots[i];
    if (b.Free) continue;
    const int slot = targets.Find(b.X, b.Y);
    if (slot == 0) continue;
    TPlayerState& p = players[slot];
    p.Health = p.Health > HitDamage ? static_cast<uint8_t>(p.Health - HitDamage) : 0;
    b.Free = 1;
    if (b.Owner == scorer) ++scored;
    if (events) events->Add({TEventKind::Hit, static_cast<uint8_t>(slot), b.X, b.Y, b.Owner});
    if (p.Health == 0) {
      targets.Remove(slot);
      if (targets.Count == 0) return scored;
    }
  }
  return scored;
}

void TBulletTable::FlightPass(const TGrid& passable) {
  for (int i = 1; i <= MaxBulletSlot; ++i) {
    TBullet& b = FSlots[i];
    // A free slot stays free whatever its stale position says.
    if (b.Free) continue;
    const std::optional<TPoint> next = FlightStepFrom(TPoint{b.X, b.Y}, b.Dir, passable);
    b.Free = !next;
    if (next) {
      b.X = next->X;
      b.Y = next->Y;
    }
  }
}

int TBulletTable::Pass(TPlayerTable& players, const TSlotMask& targets, const TGrid& passable, uint8_t scorer,
                       TEventList* events) {
  const int scored = HitPass(players, targets, scorer, events);
  FlightPass(passable);
  return scored;
}
