#pragma once
// What the client does with each message from the server: the handshake
// gives it a slot and the map; state lines mirror the other players.
#include <string>
#include <string_view>
#include <vector>

#include "client/net/ConnectFailure.h"
#include "client/world/World.h"
#include "protocol/Messages.h"

// The lobby's side of the handshake, so this code needs no widgets.
class TLobbyView {
public:
  virtual ~TLobbyView() = default;
  // Status line and the information lines (UTF-8); OK enabled, Connect disabled.
  virtual void ServerFound(const std::string& status, const std::vector<std::string>& lines) = 0;
  // A Connect came to nothing before the connection was made; by default unsaid.
  virtual void ConnectFailed(TConnectFailure) {}
};

enum class TServerMessageResult {
  Applied,     // or ignored as malformed: nothing more to do
  Overloaded,  // slot 0: close the connection and say the server is full
};

// One complete message, as the framer delivers it.
TServerMessageResult HandleServerMessage(TWorld& world, std::string_view message, TLobbyView* lobby);

TServerMessageResult ApplyHandshake(TWorld& world, const THandshake& handshake, TLobbyView* lobby);
void ApplyStateLine(TWorld& world, const TStateLine& line);
