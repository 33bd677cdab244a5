#include "client/world/Movement.h"

#include "client/world/Bullets.h"
#include "client/world/Probes.h"

namespace {

constexpr int32_t MoveStep = 10;  // pixels per tick, every direction
constexpr int JumpTicks = 5;      // four rises, then the jump ends
constexpr int32_t RightmostX = 730;
constexpr int32_t LowestY = 590;  // gravity and climbing down stop below this
constexpr int32_t EdgeMargin = 8;  // rising, climbing up and walking left need more than this

uint8_t Toggle(uint8_t v) { return static_cast<uint8_t>(1 - v); }

}  // namespace

TStateValues GameTick(TWorld& world) {
  world.FBulletFrame = Toggle(world.FBulletFrame);
  PoletPuli(world);

  TPlayerState& me = world.LocalPlayer();
  int32_t x = me.X, y = me.Y;
  uint8_t dir = me.Dir, firing = me.Firing, step = me.Step;
  const uint8_t health = me.Health, team = me.Team;

  if (world.FKeyFire) {
    step = Toggle(step);
    if (world.FAmmo > 0) {
      firing = 1;
      // From where the player stood at the start of the tick.
      CreateBullet(world, x, y, team, dir, world.FMySlot);
      --world.FAmmo;
    }
  }

  if (!world.FJumping && !LadderUnder(world, x, y) && y < LowestY && FloorBelowOpen(world, x, y)) {
    world.FFalling = 1;
    y += MoveStep;
  } else {
    world.FFalling = 0;
  }

  if (world.FJumping) {
    ++world.FJumpStep;
    if (world.FJumpStep >= JumpTicks) {
      world.FJumpStep = 0;
      world.FJumping = 0;
    } else if (y > EdgeMargin && CeilingAboveOpen(world, x, y)) {
      y -= MoveStep;
    }
  }

  if (world.FKeyDown) {
    dir = DirDown;
    step = Toggle(step);
    if (LadderUnder(world, x, y) && y < LowestY && FloorBelowOpen(world, x, y)) y += MoveStep;
  }

  // No climbing up out of a fall in the same tick.
  if (world.FKeyUp && !world.FFalling) {
    dir = DirUp;
    step = Toggle(step);
    if (LadderUnderWide(world, x, y) && y > EdgeMargin && CeilingAboveOpen(world, x, y)) y -= MoveStep;
  }

  if (world.FKeyRight) {
    dir = DirRight;
    step = Toggle(step);
    if (x < RightmostX && WallRightOpen(world, x, y)) x += MoveStep;
  }

  if (world.FKeyLeft) {
    dir = DirLeft;
    step = Toggle(step);
    if (x > EdgeMargin && WallLeftOpen(world, x, y)) x -= MoveStep;
  }

  me.X = x;
  me.Y = y;
  me.Dir = dir;
  me.Firing = firing;
  me.Step = step;

  return TStateValues{world.FCallsign, x, y, dir, step, world.FTeam, firing, health};
}
