#pragma once
// A new round of a match: the own player starts again at its base, as a
// newcomer would, whatever it had.
#include "world/World.h"

// Full health and ammunition, no money, standing at the own base; notes a
// Respawn event. Facing, walking frame, firing and a jump are left as they
// were: a dead player's return.
void BackAtBase(TWorld& world);

// BackAtBase, and a jump or a shot in progress ends: a new round.
void StartRound(TWorld& world);
