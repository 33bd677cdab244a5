#pragma once
// The 100 ms game tick on the local player's record, and the half-second beat.
#include "world/PlayerInput.h"
#include "world/PlayerMove.h"
#include "world/World.h"
#include "protocol/StateLine.h"

// The local player's record and the world's jump flags, as the move takes them.
TMoveState LocalMoveState(const TWorld& world);

// The command the next tick moves the local player by: the held arrows.
// A jump starts when pressed (TakeInput), so it has no Jump.
TMoveCommand HeldKeys(const TWorld& world);

// In order: a fresh event list, the input taken (TakeInput), the tick
// counted, the bullet frame flipped, the bullet pass (PoletPuli), the shot,
// the move. Returns the state line of this tick; sending it and drawing the
// frame are the caller's. Between ticks the input goes to TakeInput; a tick
// given the input held already changes nothing by it.
TStateLine GameTick(TWorld& world, const TPlayerInput& input);

// Every 500 ms: flips the objects' frame and brings a dead local player back.
void HalfSecondTick(TWorld& world);
