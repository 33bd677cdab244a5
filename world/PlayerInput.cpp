#include "world/PlayerInput.h"

#include "world/Bases.h"
#include "world/PlayerMove.h"
#include "world/World.h"

void TakeInput(TWorld& world, const TPlayerInput& input) {
  TPlayerState& me = world.LocalPlayer();
  if (world.FHeld.Fire && !input.Fire) me.Firing = 0;
  world.FHeld = HeldPart(input);
  // At once, not at the next tick, so the jump is heard when pressed.
  if (input.Jump && StartJump(world.FJumping, world.Map(), me.X, me.Y))
    world.FEvents.Add({TEventKind::Jump, world.FMySlot, me.X, me.Y});
  if (input.Buy && InsideBase(world.FTeam, me.X, me.Y)) {
    world.FAmmo = FullAmmo;
    world.FEvents.Add({TEventKind::Purchase, world.FMySlot, me.X, me.Y});
  }
}
