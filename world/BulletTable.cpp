/*
 * Bullets live in slots 1 to MaxBulletSlot, and Free marks the empty ones. Create fills the lowest
 * free slot. Pass first checks each live bullet against the allowed players' hit boxes, then moves
 * the survivors one step and frees those that cannot move.
 */
#include "world/BulletTable.h"

#include <cstdint>

namespace {

// Positions may come from other clients' state lines: wrap rather than overflow.
int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

}  // namespace

std::optional<TPoint> BulletStart(int32_t x, int32_t y, uint8_t dir, int32_t spread) {
  const std::optional<TDirection> d = DirectionOf(dir);
  if (!d) return std::nullopt;
  // The spread goes across the line of flight.
  const int64_t acrossX = d->Dx == 0 ? spread : 0, acrossY = d->Dy == 0 ? spread : 0;
  // With Dx 0 (vertical flight), a spread of 3 shifts x by 3. With Dy 0, it shifts y.
  return TPoint{Wrap(int64_t{x} + d->ShotX + acrossX), Wrap(int64_t{y} + d->ShotY + acrossY)};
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
  // When every slot is taken, the bullet is dropped and the caller gets false.
  return false;
}

int TBulletTable::HitPass(TPlayerTable& players, const TSlotMask& allowed, uint8_t scorer, TEventList* events) {
  THitBoxes boxes(players, allowed);
  int scored = 0;
  if (boxes.Empty()) return scored;
  for (int i = 1; i <= MaxBulletSlot; ++i) {
    TBullet& b = FSlots[i];
    if (b.Free) continue;
    const int slot = boxes.Find(b.X, b.Y);
    if (slot == 0) continue;
    TPlayerState& p = players[slot];
    // Health stops at zero instead of wrapping round the unsigned byte.
    p.Health = p.Health > HitDamage ? static_cast<uint8_t>(p.Health - HitDamage) : 0;
    b.Free = 1;
    if (b.Owner == scorer) ++scored;
    if (events) events->Add({TEventKind::Hit, static_cast<uint8_t>(slot), b.X, b.Y, b.Owner});
    // A dead player leaves the boxes, so later bullets pass through the body. Once no box is left,
    // no bullet can hit.
    if (p.Health == 0) {
      boxes.Remove(slot);
      if (boxes.Empty()) return scored;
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
    // A bullet frees itself when FlightStepFrom gives no next point.
    b.Free = !next;
    if (next) {
      b.X = next->X;
      b.Y = next->Y;
    }
  }
}

int TBulletTable::Pass(TPlayerTable& players, const TSlotMask& targets, const TGrid& passable, uint8_t scorer,
                       TEventList* events) {
  // Hits are checked before the move, so a bullet already inside a player hits before it flies on.
  const int scored = HitPass(players, targets, scorer, events);
  FlightPass(passable);
  return scored;
}
