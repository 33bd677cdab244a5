#pragma once
// What the lobby says of a server whose handshake gave a slot: a status
// line and the information lines, in the player's language (UTF-8).
#include <string>
#include <vector>

#include "protocol/Messages.h"

struct TServerFound {
  std::string Status;              // "server found, press OK"
  std::vector<std::string> Lines;  // the map, the server's own line as it sent it, the callsign
};

TServerFound ServerFoundTexts(const THandshake& handshake);
