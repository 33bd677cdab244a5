/*
 * Decides when a jump may start and moves one player through one tick in a fixed order, each step
 * gated by probes of the map grids. StartJump serves both the move's command and direct presses,
 * so both keep one rule.
 */
#include "world/PlayerMove.h"

#include "world/Geometry.h"
#include "world/Probes.h"

bool CanStartJump(const TMapView& map, int32_t x, int32_t y) {
  return LadderUnder(map, x, y) || !FloorBelowOpen(map, x, y);
}

bool StartJump(uint8_t& jumping, const TMapView& map, int32_t x, int32_t y) {
  if (jumping || !CanStartJump(map, x, y)) return false;
  jumping = 1;
  return true;
}

TMoveState MovePlayer(TMoveState s, const TMoveCommand& command, const TMapView& map) {
  if (command.Jump) StartJump(s.Jumping, map, s.X, s.Y);

  // No fall while jumping or on a ladder; a fall takes MoveStep pixels and sets Falling, which
  // bars climbing up this tick.
  if (!s.Jumping && !LadderUnder(map, s.X, s.Y) && s.Y < LowestY && FloorBelowOpen(map, s.X, s.Y)) {
    s.Falling = 1;
    s.Y += MoveStep;
  } else {
    s.Falling = 0;
  }

  if (s.Jumping) {
    ++s.JumpStep;
    // Steps 1..4 may each rise MoveStep pixels; step 5 ends the jump and resets JumpStep to 0.
    if (s.JumpStep >= JumpTicks) {
      s.JumpStep = 0;
      s.Jumping = 0;
    } else if (s.Y > EdgeMargin && CeilingAboveOpen(map, s.X, s.Y)) {
      s.Y -= MoveStep;
    }
  }

  if (command.Down) {
    s.Dir = DirDown;
    s.Step = Toggle(s.Step);
    if (LadderUnder(map, s.X, s.Y) && s.Y < LowestY && FloorBelowOpen(map, s.X, s.Y)) s.Y += MoveStep;
  }

  // No climbing up out of a fall in the same tick.
  if (command.Up && !s.Falling) {
    s.Dir = DirUp;
    s.Step = Toggle(s.Step);
    if (LadderUnderWide(map, s.X, s.Y) && s.Y > EdgeMargin && CeilingAboveOpen(map, s.X, s.Y))
      s.Y -= MoveStep;
  }

  if (command.Right) {
    s.Dir = DirRight;
    s.Step = Toggle(s.Step);
    if (s.X < RightmostX && WallRightOpen(map, s.X, s.Y)) s.X += MoveStep;
  }

  if (command.Left) {
    s.Dir = DirLeft;
    s.Step = Toggle(s.Step);
    if (s.X > EdgeMargin && WallLeftOpen(map, s.X, s.Y)) s.X -= MoveStep;
  }
  return s;
}
