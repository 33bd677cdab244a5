#pragma once
// What the server's messages do to the world: the handshake gives this
// client its slot and the map; state lines mirror the other players.
#include <string_view>

#include "protocol/Messages.h"
#include "world/World.h"

enum class TServerMessageResult {
  Applied,     // or ignored as malformed: nothing more to do
  Overloaded,  // slot 0: close the connection and say the server is full
};

// One complete message, as the framer delivers it.
TServerMessageResult ApplyServerMessage(TWorld& world, std::string_view message);

// The slot, the map's name (kept only when it is a bare file name) and the
// own record at the team's start with full health and ammunition.
TServerMessageResult ApplyHandshake(TWorld& world, const THandshake& handshake);
// Another player's record as its line says, and its shot when it fires.
void ApplyStateLine(TWorld& world, const TStateLine& line);
