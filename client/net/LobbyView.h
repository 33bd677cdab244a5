#pragma once
// The server's messages as the game window's connection takes them: applied
// to the world, and a handshake that gave a slot told to the lobby.
#include <string>
#include <string_view>
#include <vector>

#include "client/net/ConnectFailure.h"
#include "world/ServerMessages.h"

// The lobby's side of the handshake, so this code needs no widgets.
class TLobbyView {
public:
  virtual ~TLobbyView() = default;
  // Status line and the information lines (UTF-8); OK enabled, Connect disabled.
  virtual void ServerFound(const std::string& status, const std::vector<std::string>& lines) = 0;
  // A Connect came to nothing before the connection was made; by default unsaid.
  virtual void ConnectFailed(TConnectFailure) {}
};

// One complete message, as the framer delivers it; `lobby` may be null.
TServerMessageResult HandleServerMessage(TWorld& world, std::string_view message, TLobbyView* lobby);
