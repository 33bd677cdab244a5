#include "client/net/LobbyView.h"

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
    lobby->ServerFound("Сервер найден нажмите OK",
                       {"Карта: " + Cp1251ToUtf8(handshake->MapName), Cp1251ToUtf8(handshake->Info),
                        "Позывной: " + std::to_string(world.FMySlot)});
  }
  return result;
}
