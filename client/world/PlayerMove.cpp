#include "client/world/PlayerMove.h"

#include "client/world/Geometry.h"
#include "client/world/Probes.h"

namespace {

constexpr int32_t MoveStep = 10;  // pixels per tick, every direction
constexpr int JumpTicks = 5;      // four rises, then the jump ends
constexpr int32_t RightmostX = 730;
constexpr int32_t LowestY = 590;  // gravity and climbing down stop below this
constexpr int32_t EdgeMargin = 8;  // rising, climbing up and walking left need more than this

}  // namespace

bool CanStartJump(const TMapView& map, int32_t x, int32_t y) {
  return LadderUnder(map, x, y) || !FloorBelowOpen(map, x, y);
}

TMoveState MovePlayer(TMoveState s, const TMoveCommand& command, const TMapView& map) {
  if (command.Jump && !s.Jumping && CanStartJump(map, s.X, s.Y)) s.Jumping = 1;

  if (!s.Jumping && !LadderUnder(map, s.X, s.Y) && s.Y < LowestY && FloorBelowOpen(map, s.X, s.Y)) {
    s.Falling = 1;
    s.Y += MoveStep;
  } else {
    s.Falling = 0;
  }

  if (s.Jumping) {
    ++s.JumpStep;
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
