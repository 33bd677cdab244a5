#include "world/Keyboard.h"

#include "world/Bases.h"
#include "world/PlayerMove.h"
#include "world/Round.h"

namespace {

// "B" and "b", and the letter on the same key of a Russian layout, in cp1251.
bool IsBuyKey(uint8_t ch) { return ch == 66 || ch == 98 || ch == 200 || ch == 232; }

}  // namespace

TKeyDownResult KeyDown(TWorld& world, uint16_t key) {
  const TPlayerState& me = world.LocalPlayer();
  switch (key) {
    case VkEscape: return TKeyDownResult::Leave;
    case VkEnter: world.FKeyFire = 1; break;
    case VkDown: world.FKeyDown = 1; break;
    case VkUp: world.FKeyUp = 1; break;
    case VkRight: world.FKeyRight = 1; break;
    case VkLeft: world.FKeyLeft = 1; break;
    case VkSpace:
      // At once, not at the next tick, so the jump is heard when pressed.
      if (StartJump(world.FJumping, world.Map(), me.X, me.Y))
        world.FEvents.Add({TEventKind::Jump, world.FMySlot, me.X, me.Y});
      break;
    default: break;
  }
  return TKeyDownResult::None;
}

void KeyUp(TWorld& world, uint16_t key) {
  switch (key) {
    case VkEnter:
      world.FKeyFire = 0;
      world.LocalPlayer().Firing = 0;
      break;
    case VkDown: world.FKeyDown = 0; break;
    case VkUp: world.FKeyUp = 0; break;
    case VkRight: world.FKeyRight = 0; break;
    case VkLeft: world.FKeyLeft = 0; break;
    default: break;
  }
}

void KeyPress(TWorld& world, uint8_t character) {
  const TPlayerState& me = world.LocalPlayer();
  if (!IsBuyKey(character) || !InsideBase(world.FTeam, me.X, me.Y)) return;
  world.FAmmo = FullAmmo;
  world.FEvents.Add({TEventKind::Purchase, world.FMySlot, me.X, me.Y});
}

void HalfSecondTick(TWorld& world) {
  world.FTileFrame = Toggle(world.FTileFrame);
  if (world.LocalPlayer().Health == 0) BackAtBase(world);
}
