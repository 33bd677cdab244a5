#include "world/Bullets.h"

#include <algorithm>
#include <optional>

#include "world/Presence.h"

namespace {

constexpr int32_t MaxMoney = 100;

}  // namespace

void CreateBullet(TWorld& world, int32_t x, int32_t y, uint8_t team, uint8_t dir, uint8_t owner) {
  // Both draws happen on every call, so the sequence does not depend on
  // whether the shot finds a slot.
  const int32_t a = static_cast<int32_t>(world.FSpread.Next(SpreadDrawA));
  const int32_t b = static_cast<int32_t>(world.FSpread.Next(SpreadDrawB));
  const std::optional<TPoint> start = BulletStart(x, y, dir, a - b);
  world.FEvents.Add({TEventKind::Shot, owner, x, y});
  if (start) world.Bullets.Create(*start, team, dir, owner);
}

void PoletPuli(TWorld& world) {
  const TPlayerState& me = world.LocalPlayer();
  const bool wasAlive = me.Health != 0;
  const int before = world.FEvents.Count();
  const int scored =
      world.Bullets.Pass(world.Players, PresentSlots(world), world.FPassable, world.FMySlot, &world.FEvents);
  if (wasAlive && me.Health == 0) {
    // The killer is the owner of the last bullet to hit us in this pass.
    uint8_t killer = 0;
    for (int i = before; i < world.FEvents.Count(); ++i) {
      const TGameEvent& e = world.FEvents[i];
      if (e.Kind == TEventKind::Hit && e.Slot == world.FMySlot) killer = e.Shooter;
    }
    world.FEvents.Add({TEventKind::Death, world.FMySlot, me.X, me.Y, killer});
  }
  if (world.FMoney < MaxMoney) world.FMoney = std::min(MaxMoney, world.FMoney + scored);
}
