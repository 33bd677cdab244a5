#pragma once
// What the server's messages do to the world: the handshake gives this
// client its slot and the map; state lines mirror the other players. Which
// message is which is the client's to tell (gameclient/).
#include "protocol/Messages.h"
#include "world/World.h"

// A handshake with a slot (1..MaxSlot): the slot, the map's name (kept only
// when it is a bare file name) and the own record at the team's start with
// full health and ammunition.
void ApplyHandshake(TWorld& world, const THandshake& handshake);
// Another player's record as its line says, and its shot when it fires.
void ApplyStateLine(TWorld& world, const TStateLine& line);
