#pragma once
// The 100 ms game tick on the local player's record.
#include "world/PlayerMove.h"
#include "world/World.h"
#include "protocol/StateLine.h"

// The local player's record and the world's jump flags, as the move takes them.
TMoveState LocalMoveState(const TWorld& world);

// The command the next tick moves the local player by: the held arrows.
// Space starts its jump in the key handler (StartJump), so it has no Jump.
TMoveCommand HeldKeys(const TWorld& world);

// In order: counts the tick, flips the bullet frame, the bullet pass
// (PoletPuli), the shot, the move. Returns the state line of this tick; sending it and drawing the
// frame are the caller's.
TStateLine GameTick(TWorld& world);
