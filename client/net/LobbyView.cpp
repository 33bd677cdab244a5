#include "client/net/LobbyView.h"

#include "platform/Catalogue.h"
#include "platform/Cp1251.h"

TServerMessageResult HandleServerMessage(TWorld& world, std::string_view message, TLobbyView* lobby) {
  if (KindOfServerMessage(message) != TMessageKind::Handshake) return ApplyServerMessage(world, message);
  const auto handshake = ParseHandshake(message);
  if (!handshake) return TServerMessageResult::Applied;
  const TServerMessageResult result = ApplyHandshake(world, *handshake);
  if (result != TServerMessageResult::Applied) return result;
  // Our player faces the field from its first spawn, so every client, an
  // older one too, draws it before its first arrow key and its first shot flies.
  TPlayerState& me = world.LocalPlayer();
  if (me.Dir == DirNone) me.Dir = DefaultFacing(me.Team);
  if (lobby) {
    // The server's own information line comes as it sent it.
    lobby->ServerFound(Translate("LobbyView", "Сервер найден нажмите OK"),
                       {Filled(Translate("LobbyView", "Карта: %1"), {Cp1251ToUtf8(handshake->MapName)}),
                        Cp1251ToUtf8(handshake->Info),
                        Filled(Translate("LobbyView", "Позывной: %1"), {std::to_string(world.FMySlot)})});
  }
  return result;
}
