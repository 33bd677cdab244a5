#include "world/GameTick.h"

#include "world/Bullets.h"
#include "world/Round.h"

TMoveState LocalMoveState(const TWorld& world) {
  const TPlayerState& me = world.LocalPlayer();
  return TMoveState{me.X, me.Y, me.Dir, me.Step, me.Firing, world.FJumping, world.FJumpStep, world.FFalling};
}

namespace {

// Health and team are not the move's to write.
void StoreLocalMoveState(TWorld& world, const TMoveState& s) {
  TPlayerState& me = world.LocalPlayer();
  me.X = s.X;
  me.Y = s.Y;
  me.Dir = s.Dir;
  me.Step = s.Step;
  me.Firing = s.Firing;
  world.FJumping = s.Jumping;
  world.FJumpStep = s.JumpStep;
  world.FFalling = s.Falling;
}

// Enter held toggles the walking frame; while ammunition lasts it fires from
// where the player stands at the start of the tick.
void Shoot(TWorld& world, TMoveState& s) {
  if (!world.FHeld.Fire) return;
  s.Step = Toggle(s.Step);
  if (world.FAmmo == 0) {
    world.FEvents.Add({TEventKind::DryFire, world.FMySlot, s.X, s.Y});
    return;
  }
  s.Firing = 1;
  CreateBullet(world, s.X, s.Y, world.LocalPlayer().Team, s.Dir, world.FMySlot);
  --world.FAmmo;
}

}  // namespace

TMoveCommand HeldKeys(const TWorld& world) {
  const TPlayerInput& held = world.FHeld;
  return TMoveCommand{held.Up, held.Down, held.Right, held.Left, 0};
}

TStateLine GameTick(TWorld& world, const TPlayerInput& input) {
  world.FEvents.StartTick();
  TakeInput(world, input);
  ++world.FTick;
  world.FBulletFrame = Toggle(world.FBulletFrame);
  PoletPuli(world);

  // Health as the bullets left it, before the move.
  const uint8_t health = world.LocalPlayer().Health;
  TMoveState s = LocalMoveState(world);
  Shoot(world, s);
  s = MovePlayer(s, HeldKeys(world), world.Map());
  StoreLocalMoveState(world, s);

  return TStateLine{world.FMySlot, s.X, s.Y, s.Dir, s.Step, world.FTeam, s.Firing, health};
}

void HalfSecondTick(TWorld& world) {
  world.FTileFrame = Toggle(world.FTileFrame);
  if (world.LocalPlayer().Health == 0) BackAtBase(world);
}
