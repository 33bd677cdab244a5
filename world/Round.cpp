/*
 * BackAtBase puts the local record back at its team's base with full stores; StartRound first
 * clears firing, jump and fall state, then calls it.
 */
#include "world/Round.h"

#include "world/Bases.h"

void BackAtBase(TWorld& world) {
  TPlayerState& me = world.LocalPlayer();
  me.Health = FullHealth;
  world.FAmmo = FullAmmo;
  world.FMoney = 0;
  const TPoint place = RespawnPlace(world.FTeam);
  me.X = place.X;
  me.Y = place.Y;
  world.FEvents.Add({TEventKind::Respawn, world.FMySlot, me.X, me.Y});
}

void StartRound(TWorld& world) {
  world.LocalPlayer().Firing = 0;
  world.FJumping = 0;
  world.FJumpStep = 0;
  world.FFalling = 0;
  BackAtBase(world);
}
