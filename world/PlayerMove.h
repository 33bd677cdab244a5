#pragma once
// The local player's move as a pure function: a state and a command in, the
// new state out, the map passed in as read-only grids. No bullets, no
// sockets, no clock; the game tick, the tests and planners all call it.
#include <cstdint>

#include "world/MapView.h"

// The move's lattice: every position is a multiple of MoveStep, x from 0 to
// RightmostX and y from 0 to LowestY for a player who started on it.
constexpr int32_t MoveStep = 10;     // pixels per tick, every direction
constexpr int JumpTicks = 5;         // four rises, then the jump ends
constexpr int32_t RightmostX = 730;  // walking right stops here
constexpr int32_t LowestY = 590;     // gravity and climbing down stop below this
constexpr int32_t EdgeMargin = 8;    // rising, climbing up and walking left need more than this

// The keys held through one tick.
struct TMoveCommand {
  uint8_t Up = 0, Down = 0, Right = 0, Left = 0;  // arrows, 1 = held
  uint8_t Jump = 0;  // Space pressed just before the tick: starts a jump where one may start
};

// What one tick of moving reads and writes.
struct TMoveState {
  int32_t X = 0;         // sprite's top-left corner, pixels; steps of 10
  int32_t Y = 0;
  uint8_t Dir = 0;       // facing, DirNone..DirLeft
  uint8_t Step = 0;      // walking frame 0/1; every held key toggles it
  uint8_t Firing = 0;    // carried through; the shot sets it
  uint8_t Jumping = 0;   // a jump is under way
  uint8_t JumpStep = 0;  // ticks into the jump, 0..4
  uint8_t Falling = 0;   // fell during this tick (no climbing up then)
  bool operator==(const TMoveState&) const = default;
};

// A 0/1 flag (walking frame, animation frame) flipped.
inline uint8_t Toggle(uint8_t v) { return static_cast<uint8_t>(1 - v); }

// Exactly where gravity would not pull: on a ladder or on ground. Below the
// grid counts as ground.
bool CanStartJump(const TMapView& map, int32_t x, int32_t y);

// The one way a jump starts, from Space in the game and from the command in
// the move: sets `jumping` when no jump is under way and one may start at
// (x, y). True when it started one.
bool StartJump(uint8_t& jumping, const TMapView& map, int32_t x, int32_t y);

// One 100 ms tick of moving, in order: the jump's start, gravity, the jump,
// down, up, right, left.
TMoveState MovePlayer(TMoveState s, const TMoveCommand& command, const TMapView& map);
