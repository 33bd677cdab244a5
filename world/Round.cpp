#include "world/Round.h"

#include "world/Bases.h"

void StartRound(TWorld& world) {
  TPlayerState& me = world.LocalPlayer();
  const TPoint place = RespawnPlace(world.FTeam);
  me.X = place.X;
  me.Y = place.Y;
  me.Firing = 0;
  me.Health = FullHealth;
  world.FAmmo = FullAmmo;
  world.FMoney = 0;
  world.FJumping = 0;
  world.FJumpStep = 0;
  world.FFalling = 0;
  world.FEvents.Add({TEventKind::Respawn, world.FMySlot, me.X, me.Y});
}
