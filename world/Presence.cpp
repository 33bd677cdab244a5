/*
 * HeardFrom stamps a slot with the current tick; the presence checks compare that stamp with the
 * world's clock to tell who has gone silent.
 */
#include "world/Presence.h"

bool IsPresent(const TWorld& world, int slot) {
  if (slot == world.FMySlot) return true;
  const int64_t heard = world.FHeardAtTick[slot];
  // Never heard (-1) counts as present. Heard at tick 40: at tick 69 the gap is 29 < 30, so
  // present; at tick 70 it is gone.
  return heard < 0 || int64_t{world.FTick} - heard < SilenceTicks;
}

bool IsOtherInGame(const TWorld& world, int slot) {
  return slot != world.FMySlot && world.FHeardAtTick[slot] >= 0 && IsPresent(world, slot);
}

TSlotMask PresentSlots(const TWorld& world) {
  TSlotMask mask{};
  for (int slot = 0; slot <= MaxSlot; ++slot) mask[slot] = IsPresent(world, slot);
  return mask;
}

void HeardFrom(TWorld& world, int slot) { world.FHeardAtTick[slot] = world.FTick; }
