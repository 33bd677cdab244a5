#pragma once
// A new round of a match: the own player starts again at its base, as a
// newcomer would, whatever it had.
#include "world/World.h"

// Full health and ammunition, no money, standing at the own base; a jump or
// a shot in progress ends. Notes a Respawn event.
void StartRound(TWorld& world);
